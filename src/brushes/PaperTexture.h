// A paper texture as presets and the texture palette hold it: its parameters
// and the identifier of its image. The forty built-in papers are known by
// fixed identifiers; the process-wide built-in list says which identifiers
// count as built in (empty until the start-up work fills it).
//
// The paper image registry and the textures' images belong to the paper
// loader; here the identifier is kept as data.
#pragma once

#include <memory>

#include "brushes/PaperParams.h"
#include "core/system/Uuid.h"

namespace tamborelle {

class PaperTexture : public std::enable_shared_from_this<PaperTexture> {
    struct Passkey {};

  public:
    explicit PaperTexture(Passkey) { PaperParams::InitDefault(Params); }

    // A texture with the default parameters (built-in paper 2).
    static std::shared_ptr<PaperTexture> Create();
    static std::shared_ptr<PaperTexture> CreateWithParams(const PaperParams& params);

    // Copies the other texture's parameters (and so its image reference).
    void CopyFrom(const std::shared_ptr<PaperTexture>& other);
    void SetPaperId(const Uuid& id) { Params.PaperId = id; }
    const Uuid& GetPaperId() const { return Params.PaperId; }
    const PaperParams& GetPaperParams() const { return Params; }

    PaperParams Params;

    // Built-in number 1..40; any other number gives number 1.
    static void GetBuiltInPaperId(int number, Uuid& id);
    // Built-in index 0..39; any other index gives index 0.
    static void GetBuiltInPaperIdByIndex(int index, Uuid& id);
    // Whether the identifier is in the built-in list.
    static bool IsBuiltInPaper(const Uuid& id);
    // Fills the built-in list with the forty identifiers when it is empty.
    static void FillBuiltInPaperList();
};

}  // namespace tamborelle
