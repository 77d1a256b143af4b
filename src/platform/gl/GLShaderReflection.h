// What a compiled shader declares in its uniform blocks: each block's binding and size
// and the byte offset of every member, as the driver laid them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/GLShader.h"

namespace tamborelle::platform {

struct GLUniformBlockMember {
    std::string name;
    std::int32_t offset = 0;
};

struct GLUniformBlockInfo {
    std::string name;
    std::int32_t binding = 0;
    std::int32_t dataSize = 0;
    std::vector<GLUniformBlockMember> members;  // in increasing offset order
};

// The caller holds the context mutex. Members the compiler removed as unused are absent.
std::vector<GLUniformBlockInfo> ReflectUniformBlocks(const GLShader& shader);

}  // namespace tamborelle::platform
