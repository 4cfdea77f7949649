#pragma once

namespace kelno {

// A placeholder record kept beside the other mesh records; it carries nothing yet.
class MeshQuad {};

}  // namespace kelno
