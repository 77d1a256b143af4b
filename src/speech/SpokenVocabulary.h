// The five vocabularies that turn a spoken command's argument into a program
// value: blend modes, shape kinds, tools, symmetry kinds and colours. Each is
// an ordered map from the exact phrase (compared by UTF-16 code units) to a
// 32-bit value, filled once from the phrase table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tamborelle {

class SpokenVocabulary {
  public:
    // A phrase already present keeps its first value.
    void Add(std::u16string phrase, std::uint32_t value) { entries_.emplace(std::move(phrase), value); }
    // Only an exact match: another case, extra blanks or an empty phrase are absent.
    std::optional<std::uint32_t> LookUp(std::u16string_view phrase) const;
    std::size_t Size() const { return entries_.size(); }
    const std::map<std::u16string, std::uint32_t, std::less<>>& Entries() const { return entries_; }

  private:
    std::map<std::u16string, std::uint32_t, std::less<>> entries_;
};

struct SpokenVocabularies {
    SpokenVocabulary blendModes;  // a layer's BlendMode number
    SpokenVocabulary shapes;      // the shape kind of the mask or stencil
    SpokenVocabulary tools;       // ToolType
    SpokenVocabulary symmetries;  // the kind of the page's symmetry
    SpokenVocabulary colors;      // 0xAARRGGBB

    // The look-ups the commands use; nothing for a phrase that is not listed
    // (no stand-in value: a command then does nothing).
    std::optional<std::uint32_t> LookUpSpokenBlendMode(std::u16string_view phrase) const {
        return blendModes.LookUp(phrase);
    }
    std::optional<std::uint32_t> LookUpSpokenShape(std::u16string_view phrase) const {
        return shapes.LookUp(phrase);
    }
    std::optional<std::uint32_t> LookUpSpokenTool(std::u16string_view phrase) const {
        return tools.LookUp(phrase);
    }
    std::optional<std::uint32_t> LookUpSpokenSymmetry(std::u16string_view phrase) const {
        return symmetries.LookUp(phrase);
    }
    std::optional<std::uint32_t> LookUpSpokenColor(std::u16string_view phrase) const {
        return colors.LookUp(phrase);
    }

    // Made once from SpokenPhraseRows(); never changed afterwards.
    static const SpokenVocabularies& Builtin();
};

}  // namespace tamborelle
