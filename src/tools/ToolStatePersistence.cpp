// The tool state's element of the preferences document and its exchange of
// presets with the brush tools.
#include <exception>

#include "brushes/BrushPresetStore.h"
#include "brushes/BrushToolTypes.h"
#include "core/files/PreferencesXml.h"
#include "platform/diagnostics/FailureReport.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

using tinyxml2::XMLElement;

constexpr const char* kElementName = "ToolStateBroker";
// Bounds of a stored well or paper pot index (a palette holds fewer).
constexpr std::int64_t kMaxColorWells = 64;
constexpr std::int64_t kMaxPaperPots = 8;

// The brush tools in the order their presets are saved and exported.
constexpr std::uint32_t kSaveOrder[] = {2, 0, 1, 3, 4, 5, 6, 7, 13};

// One row per brush tool offered for export: position indexes tools_, exportName is the suggestion
// when the whole family is exported, and prefix goes before the preset's name when a single preset
// is.
struct ExportFamily {
    std::uint32_t position;
    const char16_t* exportName;
    const char16_t* prefix;
};
constexpr ExportFamily kExportFamilies[] = {{2, u"Airbrush Presets", u"Airbrush-"},
                                            {0, u"Eraser Presets", u"Eraser-"},
                                            {1, u"PaintBrush Presets", u"PaintBrush-"},
                                            {3, u"Pencil Presets", u"Pencil-"},
                                            {4, u"Marker Presets", u"Marker-"},
                                            {5, u"Pen Presets", u"Pen-"},
                                            {6, u"Nib Presets", u"Nib-"},
                                            {7, u"Chalk Presets", u"Chalk-"},
                                            {13, u"Blender Presets", u"Blender-"}};

// The document allocates and owns the new node; linking it to the parent only places it in the
// tree, so nothing here is deleted by hand. The parent must belong to the same document.
void AppendText(tinyxml2::XMLDocument& document, XMLElement* parent, const char* name, const char* text) {
    XMLElement* child = document.NewElement(name);
    child->SetText(text);
    parent->InsertEndChild(child);
}

// Writes the three channels as attributes of one child, in the text form ReadColor parses back.
// The attribute names here and there must stay the same, or stored colours stop loading.
void AppendColor(tinyxml2::XMLDocument& document, XMLElement* parent, const char* name,
                 const TRGBColor& color) {
    XMLElement* child = document.NewElement(name);
    child->SetAttribute("Red", FormatPreferenceFloat(color.red).c_str());
    child->SetAttribute("Green", FormatPreferenceFloat(color.green).c_str());
    child->SetAttribute("Blue", FormatPreferenceFloat(color.blue).c_str());
    parent->InsertEndChild(child);
}

// Positions 8, 18 and 23 name the tools of another position.
std::int64_t MapStoredPosition(std::int64_t position) {
    // Values without an alias pass through unchanged, negative and oversized ones included, so the
    // caller must check the range after this call and not before it.
    switch (position) {
        case 8:
            return ToolPosition::kDropperAgain;
        case 18:
            return ToolPosition::kLasso;
        case 23:
            return ToolPosition::kTransform;
        default:
            return position;
    }
}

// Accepts a null element, so a lookup can be passed straight in. The value stays 64 bits wide
// until the caller has checked its range: a stored 4294967297 is then refused as too large instead
// of being cut down to 1.
std::optional<std::int64_t> ReadInteger(const XMLElement* element) {
    std::int64_t value = 0;
    if (element == nullptr || element->QueryInt64Text(&value) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

// All or nothing: if one channel is unusable the whole colour is refused, so a caller never mixes
// stored channels with old ones.
std::optional<TRGBColor> ReadColor(const XMLElement* element) {
    if (element == nullptr) {
        return std::nullopt;
    }
    const auto red = ParsePreferenceFloat(element->Attribute("Red"));
    const auto green = ParsePreferenceFloat(element->Attribute("Green"));
    const auto blue = ParsePreferenceFloat(element->Attribute("Blue"));
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return TRGBColor(*red, *green, *blue);
}

// Changes the preset object in place, touching only its three colour channels, so everyone sharing
// the pointer sees the new colour. A null preset, meaning nothing has been captured, is ignored.
void Recolor(const std::shared_ptr<PaintSpec>& spec, const TRGBColor& color) {
    if (spec) {
        spec->SetRed(color.red);
        spec->SetGreen(color.green);
        spec->SetBlue(color.blue);
    }
}

}  // namespace

// Appends a fresh element to root on each call and does not look for an earlier one, so call it
// once per document being built. A key added here needs a matching read in LoadFromXML; if older
// documents may lack it, read it without the child helper there.
void ToolStateBroker::SaveToXML(tinyxml2::XMLDocument& document, XMLElement* root) const {
    XMLElement* element = document.NewElement(kElementName);
    root->InsertEndChild(element);
    auto flag = [&](const char* name, bool value) {
        AppendText(document, element, name, value ? "true" : "false");
    };
    // Widening to 64 bits lets the signed function settings and the unsigned positions share one
    // writer without a change of value.
    auto number = [&](const char* name, std::int64_t value) {
        AppendText(document, element, name, std::to_string(value).c_str());
    };
    flag("RightClickEyeDropper", rightClickEyeDropper_);
    flag("TouchCanPaint", touchCanPaint_);
    flag("UseIndependentTouchTool", useIndependentTouchTool_);
    flag("SingleFingerPanning", singleFingerPanning_);
    flag("StylusCanPaint", stylusCanPaint_);
    flag("PalmRejection", palmRejection_);
    number("EraserFunction", eraserFunction_);
    number("EraserToolFunction2", eraserToolFunction2_);
    number("FingerUseFunction", fingerUseFunction_);
    number("FingerUseToolFunction2", fingerUseToolFunction2_);
    AppendColor(document, element, "StylusEraserColor", stylusEraserColor_);
    AppendColor(document, element, "FingerUseColor", fingerUseColor_);
    // A transform in progress is not restored: start with the last paint tool.
    number("CurrentTool", currentTool_ == ToolPosition::kTransform ? lastPaintTool_ : currentTool_);
    number("LastPaintTool", lastPaintTool_);
    number("LastSelectionTool", lastSelectionTool_);
    number("LastNonEraserPaintTool", lastNonEraserPaintTool_);
    number("CurrentColorWell", chosenColorWell_);
    number("CurrentPaperPot", chosenPaperPot_);
}

// Keys are applied one by one as they are read, with no rollback: an error answer can still mean
// that most settings were taken. A null element changes no setting, yet runs to the end and
// answers with the error.
tinyxml2::XMLError ToolStateBroker::LoadFromXML(const XMLElement* element) {
    bool complete = element != nullptr;
    // Looks up a required key and records its absence in complete. Keys that may be missing must
    // be looked up directly on the element instead, as PalmRejection is below.
    auto child = [&](const char* name) -> const XMLElement* {
        const XMLElement* found = element != nullptr ? element->FirstChildElement(name) : nullptr;
        if (found == nullptr) {
            complete = false;
        }
        return found;
    };
    // Every key is read. Each is taken only when it holds a usable value
    // (positions in range and of the right kind); otherwise the field keeps
    // what it had. Only a missing key makes the answer an error.
    auto readFlag = [&](const char* name, bool& field) {
        const XMLElement* found = child(name);
        // The query writes to a local, so text that is no boolean cannot disturb the field.
        bool value = false;
        if (found != nullptr && found->QueryBoolText(&value) == tinyxml2::XML_SUCCESS) {
            field = value;
        }
    };
    // Maps aliases first, then checks range and kind, so a stored 18 is judged as the lasso it
    // stands for. The range test comes before fits, which therefore only sees positions below
    // kCount and needs no bounds check of its own.
    auto readPosition = [&](const char* name, std::uint32_t& field, bool (*fits)(std::uint32_t)) {
        const auto value = ReadInteger(child(name));
        if (!value) {
            return;
        }
        const std::int64_t mapped = MapStoredPosition(*value);
        if (mapped >= 0 && mapped < ToolPosition::kCount && fits(static_cast<std::uint32_t>(mapped))) {
            field = static_cast<std::uint32_t>(mapped);
        }
    };
    // Only the three painting modes 0, 1 and 2 are taken; a stored 3 or -1 leaves the field as it
    // was.
    auto readFunction = [&](const char* name, std::int32_t& field) {
        const auto value = ReadInteger(child(name));
        if (value && *value >= 0 && *value <= 2) {
            field = static_cast<std::int32_t>(*value);
        }
    };
    // The stored number is a ToolType, not a position in the tool list, so it does not go through
    // MapStoredPosition. Type 8 is refused along with anything past the elliptical marquee.
    auto readToolType = [&](const char* name, std::uint32_t& field, std::shared_ptr<ImageTool>& tool) {
        const auto value = ReadInteger(child(name));
        if (!value || *value < 0 || *value > ToIndex(ToolType::EllipticalMarquee) || *value == 8) {
            return;
        }
        const auto type = static_cast<ToolType>(*value);
        const auto found = GetToolOfType(type);
        // The number and the tool pointer change together so they cannot name different tools. If
        // tools exist but none has this type, both keep their values; if no tools have been made
        // yet, the number is kept even though the lookup finds nothing.
        if (found || tools_.empty()) {
            field = static_cast<std::uint32_t>(*value);
            tool = found;
        }
    };
    // The captured preset carries its own copy of the colour, so it is recoloured along with the
    // field; updating the field alone would leave the two apart.
    auto readColor = [&](const char* name, TRGBColor& field, const std::shared_ptr<PaintSpec>& captured) {
        if (const auto color = ReadColor(child(name))) {
            field = *color;
            Recolor(captured, field);
        }
    };

    // Any position in range may be current, so the kind test accepts everything; the three
    // remembered positions below are each limited to their own kind.
    readPosition("CurrentTool", currentTool_, [](std::uint32_t) { return true; });
    readPosition("LastPaintTool", lastPaintTool_, ToolPosition::IsPaintPosition);
    readPosition("LastSelectionTool", lastSelectionTool_, ToolPosition::IsSelectionPosition);
    // Being a paint position is not enough here: the eraser is one as well, and storing it would
    // defeat the purpose of remembering a non-eraser tool.
    readPosition("LastNonEraserPaintTool", lastNonEraserPaintTool_, [](std::uint32_t p) {
        return p != ToolPosition::kEraser && ToolPosition::IsPaintPosition(p);
    });
    readFlag("RightClickEyeDropper", rightClickEyeDropper_);
    readFlag("TouchCanPaint", touchCanPaint_);
    readFlag("UseIndependentTouchTool", useIndependentTouchTool_);
    readFlag("SingleFingerPanning", singleFingerPanning_);
    readFlag("StylusCanPaint", stylusCanPaint_);
    // Elements saved before it was kept lack it: it keeps its value, and the
    // element still counts as complete.
    if (const XMLElement* palm = element != nullptr ? element->FirstChildElement("PalmRejection") : nullptr) {
        bool value = false;
        if (palm->QueryBoolText(&value) == tinyxml2::XML_SUCCESS) {
            palmRejection_ = value;
        }
    }
    // The chosen well and pot came later than the keys above: an element
    // without them is still complete, and each keeps its value.
    auto readOptionalIndex = [&](const char* name, std::uint32_t& field, std::int64_t count) {
        // Bypasses the child helper so that absence does not count against complete. The limit is
        // exclusive: with a count of 8 for the paper pots, 7 is taken and 8 is ignored.
        const XMLElement* found = element != nullptr ? element->FirstChildElement(name) : nullptr;
        const auto value = ReadInteger(found);
        if (value && *value >= 0 && *value < count) {
            field = static_cast<std::uint32_t>(*value);
        }
    };
    readOptionalIndex("CurrentColorWell", chosenColorWell_, kMaxColorWells);
    readOptionalIndex("CurrentPaperPot", chosenPaperPot_, kMaxPaperPots);
    readFunction("EraserFunction", eraserFunction_);
    readToolType("EraserToolFunction2", eraserToolFunction2_, stylusEraserTool_);
    readFunction("FingerUseFunction", fingerUseFunction_);
    readToolType("FingerUseToolFunction2", fingerUseToolFunction2_, fingerTool_);
    readColor("StylusEraserColor", stylusEraserColor_, stylusEraserPaintSpec_);
    readColor("FingerUseColor", fingerUseColor_, fingerUsePaintSpec_);
    // currentTool_ was assigned directly above, not through SetCurrentTool, so the render loop's
    // references must be refreshed here; otherwise it would go on reading the tool published
    // before the load.
    PublishRenderTools();
    return complete ? tinyxml2::XML_SUCCESS : tinyxml2::XML_ERROR_PARSING_ELEMENT;
}

// The answer is never null. Brush tool lists come first in kSaveOrder, then the touch and
// eraser-end presets where captured. With an incomplete tool list the brush part is skipped, which
// keeps the indexing in bounds, and the captured presets are still collected.
std::shared_ptr<PaintSpecPresets> ToolStateBroker::CollectAllToolPresets() const {
    auto presets = std::make_shared<PaintSpecPresets>();
    if (tools_.size() >= ToolPosition::kCount) {
        for (std::uint32_t position : kSaveOrder) {
            tools_[position]->ExportPresets(*presets, true);
        }
    }
    // Wraps a captured preset in a list of its own. It stores a clone because the live object is
    // changed in place by Recolor and InstallPresets, while the collected set may be kept after
    // this call.
    auto captured = [&](const std::shared_ptr<PaintSpec>& spec, std::uint32_t type) {
        if (spec) {
            ToolPresetList list;
            list.Presets.push_back(spec->Clone(false));
            list.ToolType = type;
            presets->Lists.push_back(std::move(list));
        }
    };
    // These two type codes mark the lists as captured presets rather than a brush tool's;
    // InstallPresets uses them to route each list back to its owner.
    captured(fingerUsePaintSpec_, BrushToolType::kTouch);
    captured(stylusEraserPaintSpec_, BrushToolType::kEraserButton);
    return presets;
}

// The presets are gathered here, on the calling thread, before the store gets them, so the store
// never has to reach into the tools itself.
void ToolStateBroker::SaveAllToolPresets(BrushPresetStore& store) const {
    store.SaveBrushPresetSettingsToPrefsAsync(CollectAllToolPresets());
}

// With both flags off, every family in the table goes into one set named "All Tool Presets". With
// currentToolOnly, one family is picked and names the export: with the tool at position 5 current,
// that is "Pen Presets", or "Pen-" followed by the preset's name if currentPresetOnly is set too.
ToolStateBroker::PresetExport ToolStateBroker::CollectPresetsForExport(bool currentToolOnly,
                                                                       bool currentPresetOnly) const {
    PresetExport result{std::make_shared<PaintSpecPresets>(), u"All Tool Presets"};
    // Callers still get a usable, empty set and the general name, never a null pointer.
    if (tools_.size() < ToolPosition::kCount) {
        return result;
    }
    const auto current = GetCurrentTool();
    for (const ExportFamily& family : kExportFamilies) {
        const auto& tool = tools_[family.position];
        if (currentToolOnly) {
            // Compares tool objects, not types. If the current tool is not in the table, for
            // example a selection tool, every family is skipped and the result stays empty under
            // the general name.
            if (tool != current) {
                continue;
            }
            result.suggestedName = family.exportName;
        }
        if (currentPresetOnly) {
            tool->ExportCurrentPreset(*result.presets);
            // ExportCurrentPreset must have added a list by this point, since front() needs one. A
            // list without presets is fine: the suggestion is then the bare prefix.
            const auto& first = result.presets->Lists.front();
            result.suggestedName = family.prefix;
            if (!first.Presets.empty()) {
                result.suggestedName += first.Presets.front()->Name();
            }
        } else {
            tool->ExportPresets(*result.presets, false);
        }
    }
    return result;
}

void ToolStateBroker::ExportToolPresets(bool currentToolOnly, bool currentPresetOnly,
                                        BrushPresetStore& store) const {
    auto exported = CollectPresetsForExport(currentToolOnly, currentPresetOnly);
    store.ExportBrushPresetsToFileFireForget(exported.presets, exported.suggestedName, u"Brush preset file");
}

// Handles one queued set per call, so several waiting imports need several calls. True means a set
// was applied; false covers a busy state, an empty queue and a failure alike.
bool ToolStateBroker::ImportPendingPresets(BrushPresetToasts* toasts) {
    const auto transform = ToolAt(ToolPosition::kTransform);
    const auto polyLasso = ToolAt(ToolPosition::kPolyLasso);
    // Tested before the queue is touched, so a refused import stays queued for a later call. The
    // transform and polygon lasso are asked separately because work they still hold must delay the
    // import just as a running gesture does.
    if (InteractionInProgress() || (transform && transform->HasPendingWork()) ||
        (polyLasso && polyLasso->HasPendingWork())) {
        return false;
    }
    // While this is set, InteractionInProgress reports true, so a nested call to this method is
    // turned away by the test above.
    presetImportInProgress_ = true;
    bool applied = false;
    try {
        if (const auto presets = PendingBrushPresetImports::TakeOldest()) {
            for (const ToolPresetList& list : presets->Lists) {
                // ToolType doubles as the index into tools_, hence the size test, which also
                // covers a tool list not yet built. Touch and eraser-end lists in an import are
                // passed over here.
                if (BrushToolType::IsBrushTool(list.ToolType) && list.ToolType < tools_.size()) {
                    tools_[list.ToolType]->ImportPresets(list.Presets, presets->Append);
                }
            }
            applied = true;
        }
    } catch (...) {
        // Reached when any list throws. Lists imported before it stay in their tools, so false
        // does not promise that nothing changed.
        applied = false;
        platform::ReportUnhandledException(
            "ToolStateBroker::ImportPendingPresets", std::current_exception(),
            PresetFailureNotice(toasts, u"Warning", u"Tool Presets Failed to import"));
    }
    // Placed after the handler so that a failed import, once reported, clears the flag as well;
    // left set, it would block every later import.
    presetImportInProgress_ = false;
    return applied;
}

// Unlike an import, this hands each brush tool its whole list to restore, even an empty one, and
// makes no check for gestures in progress.
void ToolStateBroker::InstallPresets(const PaintSpecPresets& presets, bool skipTouchAndEraser) {
    // A null here switches off the matching branch below. That happens when the caller asks to
    // skip and also when nothing was captured, so installing never creates a captured preset where
    // there was none.
    const auto finger = skipTouchAndEraser ? nullptr : fingerUsePaintSpec_;
    const auto eraser = skipTouchAndEraser ? nullptr : stylusEraserPaintSpec_;
    for (const ToolPresetList& list : presets.Lists) {
        // Touch and the eraser end each hold a single preset, so only the first of their list
        // counts; an empty list leaves the captured one alone.
        const std::shared_ptr<PaintSpec> first = list.Presets.empty() ? nullptr : list.Presets.front();
        if (BrushToolType::IsBrushTool(list.ToolType)) {
            if (list.ToolType < tools_.size()) {
                tools_[list.ToolType]->RestorePresets(list);
            }
        } else if (list.ToolType == BrushToolType::kTouch && finger && first) {
            // A consumer may still hold the captured object: it sees the new values too.
            finger->CopyFrom(first, true);
            SetFingerPresetFrom(first);
        } else if (list.ToolType == BrushToolType::kEraserButton && eraser && first) {
            // Same order as for touch: the object already handed out is updated first, then the
            // setter takes the preset over as the captured one.
            eraser->CopyFrom(first, true);
            SetStylusEraserPresetFrom(first);
        }
    }
}

void ToolStateBroker::RestoreDefaultPresets(BrushPresetStore& store) {
    // The touch and pen-eraser presets are the user's own and stay; a failed
    // load leaves the tools with what they had.
    store.InstallDefaultBrushPresetsAsync(true);
}

}  // namespace tamborelle
