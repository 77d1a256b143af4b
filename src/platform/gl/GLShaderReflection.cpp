// Uniform-block introspection through the program interface queries.
#include "platform/gl/GLShaderReflection.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace tamborelle::platform {

namespace {

// Reads the layout of a linked program in two levels: the active uniform blocks, then the active
// variables of each block. ResourceName serves both levels, since blocks and uniforms differ only
// in the interface passed to the query.
std::string ResourceName(GLuint program, GLenum interface, GLuint index) {
    GLint length = 0;
    const GLenum property = GL_NAME_LENGTH;
    glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &length);
    // At least one character is allocated, so the buffer is never empty even if the query left
    // length at 0.
    std::string name(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramResourceName(program, interface, index, length, nullptr, name.data());
    // The reported length includes the terminator: a name of 5 letters arrives as 6 characters and
    // is cut back to 5.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return name;
}

}  // namespace

std::vector<GLUniformBlockInfo> ReflectUniformBlocks(const GLShader& shader) {
    // This compiles a shader that still waits for its first use, so the context must be current.
    const GLuint program = shader.GLProgram();
    GLint blockCount = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &blockCount);
    std::vector<GLUniformBlockInfo> blocks;
    for (GLint b = 0; b < blockCount; ++b) {
        const auto index = static_cast<GLuint>(b);
        GLUniformBlockInfo info;
        info.name = ResourceName(program, GL_UNIFORM_BLOCK, index);
        const GLenum properties[] = {GL_BUFFER_BINDING, GL_BUFFER_DATA_SIZE, GL_NUM_ACTIVE_VARIABLES};
        GLint values[3] = {};
        // The values come back in the order of the properties array, so values[2] is the number of
        // variables and sizes the next query.
        glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, index, 3, properties, 3, nullptr, values);
        info.binding = values[0];
        info.dataSize = values[1];
        std::vector<GLint> variables(static_cast<std::size_t>(values[2]));
        if (!variables.empty()) {
            const GLenum active = GL_ACTIVE_VARIABLES;
            glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, index, 1, &active, values[2], nullptr,
                                   variables.data());
        }
        // Each entry is an index into the GL_UNIFORM interface, not an offset, so name and offset
        // need queries of their own.
        for (GLint v : variables) {
            GLUniformBlockMember member;
            member.name = ResourceName(program, GL_UNIFORM, static_cast<GLuint>(v));
            const GLenum offset = GL_OFFSET;
            glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(v), 1, &offset, 1, nullptr,
                                   &member.offset);
            info.members.push_back(std::move(member));
        }
        // The order of the variable indices need not follow the layout: offsets read as 16, 0, 12
        // end up as 0, 12, 16.
        std::sort(
            info.members.begin(), info.members.end(),
            [](const GLUniformBlockMember& x, const GLUniformBlockMember& y) { return x.offset < y.offset; });
        blocks.push_back(std::move(info));
    }
    return blocks;
}

}  // namespace tamborelle::platform
