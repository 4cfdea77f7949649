// The consumer: reads a stream file through its plugin and directly, keeps a
// count in the save store, and writes a PNG with its own stb_image_write and
// one through kelno's (which brings in the stb compiled into kelno).
//   consumer FILE.stream.json OUT.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "formats/StreamLoader.h"
#include "kelno/version.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "save/GorvaSaveData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" std::size_t consumer_plugin_cells(const char* path);

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: consumer FILE.stream.json OUT.png\n");
        return 2;
    }
    kelno::formats::StreamLoadResult loaded = kelno::formats::StreamLoader::Load(argv[1]);
    if (!loaded.Ok()) {
        std::fprintf(stderr, "consumer: %s\n", loaded.Error().c_str());
        return 1;
    }
    const std::size_t cells = (**loaded).Data().size();
    const std::size_t pluginCells = consumer_plugin_cells(argv[1]);
    {
        platform::Scene scene;
        scene.CreateObject("Save").AddComponent<ZRM::GorvaSaveData>();
        ZRM::GorvaSaveData::SetIntValue("consumer.cells", static_cast<int>(cells), true);
    }
    platform::Scene scene;
    scene.CreateObject("Save").AddComponent<ZRM::GorvaSaveData>();
    const int stored = ZRM::GorvaSaveData::GetIntValue("consumer.cells", -1);

    std::vector<unsigned char> pixels(4 * 4 * 3, 200);
    const int written = stbi_write_png(argv[2], 4, 4, 3, pixels.data(), 4 * 3);
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 100);
    const bool kelnoWritten = platform::WritePng(std::string(argv[2]) + ".kelno.png", 4, 4, rgba).Ok();
    std::printf("kelno %s: %zu cells (plugin %zu), stored %d, png %s, kelno's png %s\n", kelno::c_version, cells,
                pluginCells, stored, written ? "written" : "failed", kelnoWritten ? "written" : "failed");
    return cells > 0 && pluginCells == cells && stored == static_cast<int>(cells) && written && kelnoWritten ? 0 : 1;
}
