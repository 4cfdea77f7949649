/*
 * Draws every instance of one mesh with a single instanced call. The constructor does all the
 * uploading: it links the two shaders, interleaves the mesh into one vertex buffer, narrows its
 * indices to 16 bits and stores one matrix per instance, with the vertex array remembering the
 * layout. Draw then sets the frame's state, passes the camera matrix and issues the call using the
 * counts kept from construction. Construction, drawing and destruction all issue GL calls, so the
 * context must be current for each.
 */
#include "InstancedCubes.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <cstdint>

namespace {

// The model matrix alone turns the normal, with no inverse transpose, so its direction is right
// for rotation and uniform scale but not for uneven scale. Its length may change, and the fragment
// shader normalizes it.
constexpr const char* c_vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProjection;
out vec3 v_normal;
void main() {
    v_normal = mat3(a_model) * a_normal;
    gl_Position = u_viewProjection * (a_model * vec4(a_position, 1.0));
}
)";

constexpr const char* c_fragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float lambert = max(dot(n, normalize(vec3(0.3, 0.8, -0.5))), 0.0);
    o_color = vec4(vec3(0.55, 0.78, 0.95) * (0.22 + lambert), 1.0);
}
)";

// A failed compile is only reported on stderr; the shader name is returned either way, so the
// caller goes on to attach it.
unsigned Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "InstancedCubes: a shader did not compile\n");
    return shader;
}

}  // namespace

InstancedCubes::InstancedCubes(const platform::Mesh& cube, const std::vector<platform::Matrix4>& models) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, c_vertex);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, c_fragment);
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // Deleting an attached shader only marks it; GL frees it once the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    m_viewProjection = glGetUniformLocation(m_program, "u_viewProjection");

    // Positions and normals interleaved.
    std::vector<float> vertices;
    for (std::size_t i = 0; i < cube.VertexCount(); ++i) {
        const platform::Vector3& p = cube.Vertices()[i];
        const platform::Vector3& n = cube.Normals()[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // Draw reads the indices as GL_UNSIGNED_SHORT, so they must fit in 16 bits: a vertex index
    // above 65535 would wrap here.
    const std::vector<std::uint16_t> indices(cube.Triangles().begin(), cube.Triangles().end());
    m_indexCount = static_cast<int>(indices.size());
    m_instanceCount = static_cast<int>(models.size());

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(3, m_buffers);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    // Attributes 0 and 1 captured the vertex buffer when their pointers were set, so rebinding
    // GL_ARRAY_BUFFER leaves them alone.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(platform::Matrix4)), models.data(),
                 GL_STATIC_DRAW);
    // A mat4 attribute fills four locations, one per column: c = 2 feeds location 6 from two
    // Vector4 into the matrix. Divisor 1 advances it per instance rather than per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(platform::Matrix4),
                              reinterpret_cast<const void*>(c * sizeof(platform::Vector4)));
        glVertexAttribDivisor(4 + c, 1);
    }
    glBindVertexArray(0);
}

InstancedCubes::~InstancedCubes() {
    glDeleteBuffers(3, m_buffers);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

void InstancedCubes::Draw(const platform::CameraMatrices& camera, int width, int height) const {
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    // glClear obeys the depth mask, so depth writes must be on before the clear or the old depths
    // would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, glm::value_ptr(camera.ViewProjection));
    glBindVertexArray(m_vao);
    glDrawElementsInstanced(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr, m_instanceCount);
    glBindVertexArray(0);
}
