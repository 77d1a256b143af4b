// Page editing: colour, layers, tools, the transform, the view and its
// filters, selection, undo, saving, popups, the brush size and feather; and
// the page-editing table in its order of tests.
#include <cmath>

#include "speech/SpokenCommandInterpreter.h"
#include "speech/SpokenCommandTables.h"

namespace tamborelle::spoken {

namespace {

// These values must equal the ToolType numbers the target uses: GetCurrentToolType returns them,
// SetCurrentTool takes them, and the tools vocabulary yields them.
constexpr std::uint32_t kTransformTool = 12;
constexpr std::uint32_t kLassoTool = 17;
constexpr std::uint32_t kPolyLassoTool = 18;
constexpr std::uint32_t kMagicWandTool = 19;
constexpr std::uint32_t kMarqueeTool = 20;
constexpr std::uint32_t kEllipticalMarqueeTool = 21;
// Each step is a fixed amount applied once per spoken command. The callers negate the rotation,
// move, size and feather steps for the opposite direction. The two zoom factors are reciprocals,
// so Zoom In followed by Zoom Out multiplies the scale by 2.0 * 0.5 = 1.
constexpr double kRotationStep = 90.0;
constexpr float kMoveStep = 50.0f;
constexpr float kZoomInFactor = 2.0f;
constexpr float kZoomOutFactor = 0.5f;
constexpr float kSizeStep = 10.0f;
constexpr float kFeatherStep = 0.1f;

// The target member is a template argument, so each instantiation is a command with its call fixed
// at compile time, and only members without parameters or result fit. Nothing is tested here: a
// command that needs High confidence must check it before calling this, as FillLayer and
// ClearLayer do.
template <void (SpokenCommandTarget::*Action)()>
O Plain(C& c, std::u16string_view text) {
    (c.target.*Action)();
    c.Say(text);
    return O::Done;
}

// Used by the view filters, whose buttons have to follow a change made by voice. The refresh comes
// after the toggle so that the controls are updated from the new state.
template <void (SpokenCommandTarget::*Action)()>
O PlainThenFilters(C& c, std::u16string_view text) {
    (c.target.*Action)();
    c.target.RefreshViewFilterControls();
    c.Say(text);
    return O::Done;
}

// ---- Colour and layers ----
O ColorPicker(C& c) {
    return Plain<&SpokenCommandTarget::ToggleColorPicker>(c, u"Color Picker");
}
O ColorSwatch(C& c) {
    return Plain<&SpokenCommandTarget::ToggleColorSwatchPopup>(c, u"Color Swatch");
}

// The test first, then the action; no text when the test fails.
template <bool (SpokenCommandTarget::*Test)(), void (SpokenCommandTarget::*Action)(), bool Destructive>
O LayerCommand(C& c, std::u16string_view text) {
    // Confidence is checked before the target is queried, so a refused command makes no call on
    // the target at all and leaves feedback empty.
    if (Destructive && !c.high) {
        return O::Refused;
    }
    // With nullptr as Test the whole branch is discarded at compile time, which is how the
    // commands that only move the layer selection run unconditionally.
    if constexpr (Test != nullptr) {
        if (!(c.target.*Test)()) {
            // Done still ends the interpretation: when a layer cannot be added, no later key of
            // the result gets a chance to act.
            return O::Done;
        }
    }
    (c.target.*Action)();
    c.Say(text);
    return O::Done;
}
using T = SpokenCommandTarget;
O AddLayer(C& c) {
    return LayerCommand<&T::CanAddLayer, &T::AddLayer, false>(c, u"Add Layer");
}
O DuplicateLayer(C& c) {
    // A duplicate adds a layer too, so it is bound by the same CanAddLayer test as a new one.
    return LayerCommand<&T::CanAddLayer, &T::DuplicateLayer, false>(c, u"Duplicate Layer");
}
O DeleteLayer(C& c) {
    return LayerCommand<&T::CanDeleteLayer, &T::DeleteLayer, true>(c, u"Delete Layer");
}
O MergeUp(C& c) {
    return LayerCommand<&T::CanMergeLayerUp, &T::MergeLayerUp, true>(c, u"Merge Up");
}
O MergeDown(C& c) {
    return LayerCommand<&T::CanMergeLayerDown, &T::MergeLayerDown, true>(c, u"Merge Down");
}
O MergeAll(C& c) {
    return LayerCommand<&T::CanMergeAllVisibleLayers, &T::MergeAllVisibleLayers, true>(c,
                                                                                       u"Merge All Visible");
}
O IncrementLayer(C& c) {
    return LayerCommand<nullptr, &T::IncrementSelectedLayer, false>(c, u"Increment Selected Layer");
}
O DecrementLayer(C& c) {
    return LayerCommand<nullptr, &T::DecrementSelectedLayer, false>(c, u"Decrement Selected Layer");
}
O SelectTopLayer(C& c) {
    return LayerCommand<nullptr, &T::SelectTopLayer, false>(c, u"Select Top Layer");
}
O SelectBottomLayer(C& c) {
    return LayerCommand<nullptr, &T::SelectBottomLayer, false>(c, u"Select Bottom Layer");
}

// ---- Tools and colour by name ----
void UseSelectionTool(C& c, std::uint32_t tool) {
    // The tool is made current before its popup opens, and the editing bar is refreshed last so
    // that it follows the change of tool.
    c.target.SetCurrentTool(tool);
    c.target.ShowSelectionControlsPopup();
    c.target.RefreshEditingBar();
}

O EditingTools(C& c) {
    // The key says only that a tool was named; which one comes from the key's value. An unknown
    // name changes no tool and still returns Done, so the answer to the user is the not-understood
    // text.
    const auto tool = c.vocabularies.LookUpSpokenTool(c.value);
    if (!tool) {
        c.feedback = NotUnderstoodText(c.value);
        return O::Done;
    }
    if (*tool == kTransformTool) {
        c.target.SetCurrentTool(*tool);
        // The transform tool has its own controls, so it gets neither the selection popup nor the
        // editing bar refresh that UseSelectionTool makes.
        c.target.ShowTransformControls();
    } else if (*tool == kLassoTool || *tool == kMagicWandTool || *tool == kMarqueeTool ||
               *tool == kEllipticalMarqueeTool) {
        UseSelectionTool(c, *tool);
    } else {
        c.target.SetCurrentTool(*tool);
    }
    // The confirmation is the tool's name as it was heard, not a fixed text. Say copies it, so
    // feedback does not depend on the result that value points into.
    c.Say(c.value);
    return O::Done;
}

O Color(C& c) {
    const auto argb = c.vocabularies.LookUpSpokenColor(c.value);
    if (!argb) {
        c.feedback = NotUnderstoodText(c.value);
        return O::Done;
    }
    // The casts keep the low eight bits of each shifted value, which drops the alpha byte. For
    // 0xFF3366CC, the shift by 16 gives 0xFF33 and so red 0x33, the shift by 8 gives green 0x66,
    // and the unshifted value gives blue 0xCC.
    c.target.SetCurrentColor(static_cast<std::uint8_t>(*argb >> 16), static_cast<std::uint8_t>(*argb >> 8),
                             static_cast<std::uint8_t>(*argb));
    c.Say(c.value);
    return O::Done;
}

// ---- Transform ----
bool TransformActive(C& c) {
    // The tool type is optional, and an empty optional never compares equal to a number, so having
    // no tool counts as no transform.
    return c.target.GetCurrentToolType() == kTransformTool;
}

// The negated flag to both canvas views' transforms, so one command toggles the flip.
O Flip(C& c, bool (SpokenCommandTarget::*flipped)(), void (SpokenCommandTarget::*setFlip)(bool),
       std::u16string_view text) {
    if (!TransformActive(c)) {
        c.Say(u"Transform is not Active");
        return O::Done;
    }
    (c.target.*setFlip)(!(c.target.*flipped)());
    // The flag is already set at this point; the overlays and the controls are brought up to date
    // afterwards, in that order, so both follow the new flip.
    c.target.ApplyTransformOverlays();
    c.target.RefreshTransformControls();
    c.Say(text);
    return O::Done;
}
O FlipVertical(C& c) {
    return Flip(c, &T::IsTransformFlippedVertically, &T::SetTransformFlipVertical, u"Flip Vertical");
}
O FlipHorizontal(C& c) {
    return Flip(c, &T::IsTransformFlippedHorizontally, &T::SetTransformFlipHorizontal, u"Flip Horisontal");
}
O RotateBy(C& c, double step, std::u16string_view text) {
    if (!TransformActive(c)) {
        // Unlike a flip or a move, a rotation without the transform tool does not end the result.
        // The remaining page-editing keys are skipped, KEY_ROTATE among them, and the common keys
        // are still tested.
        return O::TryCommonKeys;
    }
    // The sum may leave the range of a circle because the setter normalises it: from 300 degrees a
    // right turn passes 390 and ends at 30, and from 0 a left turn passes -90 and ends at 270.
    c.target.SetTransformRotationAngle(c.target.GetTransformRotationAngle() + step);
    c.target.ApplyTransformOverlays();
    c.Say(text);
    return O::Done;
}
O RotateRight(C& c) {
    return RotateBy(c, kRotationStep, u"Rotate Right");
}
O RotateLeft(C& c) {
    return RotateBy(c, -kRotationStep, u"Rotate Left");
}
O MoveBy(C& c, float dx, float dy, std::u16string_view text) {
    if (!TransformActive(c)) {
        // No transform tool means no move and no text, but the result is used up: neither later
        // keys of this group nor the common keys are tested.
        return O::Done;
    }
    c.target.MoveTransformBy(dx, dy);
    c.target.ApplyTransformOverlays();
    c.Say(text);
    return O::Done;
}
O MoveUp(C& c) {
    // Vertical page coordinates grow downwards, so moving up is a negative dy: a transform at y =
    // 200 goes to 150.
    return MoveBy(c, 0.0f, -kMoveStep, u"Move Up");
}
O MoveDown(C& c) {
    return MoveBy(c, 0.0f, kMoveStep, u"Move Down");
}
O MoveLeft(C& c) {
    return MoveBy(c, -kMoveStep, 0.0f, u"Move Left");
}
O MoveRight(C& c) {
    return MoveBy(c, kMoveStep, 0.0f, u"Move Right");
}

// ---- View, temporary tools, selection ----
O FullScreen(C& c) {
    return Plain<&T::ToggleFullScreenMode>(c, u"Full Screen Mode");
}
O Hand(C& c) {
    return Plain<&T::UsePanTool>(c, u"Hand");
}
O Zoom(C& c) {
    return Plain<&T::UseZoomTool>(c, u"Zoom");
}
O ZoomAboutCentre(C& c, float factor, std::u16string_view text) {
    // The zoom is anchored on the middle of the window, so what is shown there stays in place. In
    // a window of 1920 by 1080 DIPs the anchor is (960, 540). The sizes are widened to double
    // before halving because ZoomBy takes double coordinates.
    c.target.ZoomBy(factor, static_cast<double>(c.target.GetWindowWidth()) * 0.5,
                    static_cast<double>(c.target.GetWindowHeight()) * 0.5);
    c.Say(text);
    return O::Done;
}
O ZoomIn(C& c) {
    return ZoomAboutCentre(c, kZoomInFactor, u"Zoom In");
}
O ZoomOut(C& c) {
    return ZoomAboutCentre(c, kZoomOutFactor, u"Zoom Out");
}
O FitToScreen(C& c) {
    return Plain<&T::FitToScreen>(c, u"Fit to Screen");
}
O ActualPixels(C& c) {
    // ZoomTo sets an absolute scale, whereas ZoomBy multiplies the present one. The result is
    // therefore 1.0 whatever the zoom was before, and repeating the command changes nothing.
    c.target.ZoomTo(1.0f);
    c.Say(u"Actual Pixels");
    return O::Done;
}
O Rotate(C& c) {
    return Plain<&T::UseCanvasRotateTool>(c, u"Rotate");
}
O EyeDropper(C& c) {
    // This command leaves feedback empty, so it has no confirmation text of its own.
    c.target.UseDropperTool();
    return O::Done;
}
// Serves the keys that name one selection tool directly. It takes the same path as a tool named
// through KEY_EDITINGTOOLS, but confirms with a fixed text because these keys need no argument.
template <std::uint32_t Tool>
O SelectionTool(C& c, std::u16string_view text) {
    UseSelectionTool(c, Tool);
    c.Say(text);
    return O::Done;
}
O MagicWand(C& c) {
    return SelectionTool<kMagicWandTool>(c, u"Magic Wand");
}
O Marquee(C& c) {
    return SelectionTool<kMarqueeTool>(c, u"Marquee");
}
O EllipticalMarquee(C& c) {
    return SelectionTool<kEllipticalMarqueeTool>(c, u"Elliptical Marquee");
}
O Lasso(C& c) {
    return SelectionTool<kLassoTool>(c, u"Lasso");
}
O PolyLasso(C& c) {
    return SelectionTool<kPolyLassoTool>(c, u"Poly Lasso");
}
O SelectAll(C& c) {
    return Plain<&T::SelectAll>(c, u"Select All");
}
O Deselect(C& c) {
    return Plain<&T::Deselect>(c, u"Deselect");
}

// ---- Layer contents, filters, history, saving, popups ----
O FillLayer(C& c) {
    // The whole layer is overwritten, so anything below High confidence ends here without touching
    // the page.
    if (!c.high) {
        return O::Refused;
    }
    return Plain<&T::FillCurrentLayer>(c, u"Fill Layer");
}
O ClearLayer(C& c) {
    if (!c.high) {
        return O::Refused;
    }
    return Plain<&T::ClearCurrentLayer>(c, u"Clear Layer");
}
O Mirror(C& c) {
    return PlainThenFilters<&T::ToggleMirrorView>(c, u"Mirror");
}
O XRay(C& c) {
    return PlainThenFilters<&T::ToggleXRay>(c, u"X-Ray");
}
O Grayscale(C& c) {
    return PlainThenFilters<&T::ToggleGrayscale>(c, u"Gray Scale");
}
O StopListening(C& c) {
    // Recognition is switched off first; the editing bar is refreshed afterwards so that it can
    // show that listening has ended.
    c.target.StopListening();
    c.target.RefreshEditingBar();
    c.Say(u"Stop Listening");
    return O::Done;
}
O Shortcuts(C& c) {
    return Plain<&T::ShowKeyboardShortcutsPopup>(c, u"Shortcuts");
}
template <bool (SpokenCommandTarget::*Can)(), void (SpokenCommandTarget::*Step)()>
O HistoryStep(C& c, std::u16string_view text) {
    // The layers popup is closed only when there is a step to take, and before it is taken, so it
    // is not open while the layers change beneath it. With nothing to undo or redo the popup stays
    // as it is.
    if ((c.target.*Can)()) {
        if (c.target.IsLayersPopupOpen()) {
            c.target.CloseLayersPopup();
        }
        (c.target.*Step)();
    }
    c.Say(text);
    return O::Done;
}
O Undo(C& c) {
    return HistoryStep<&T::CanUndo, &T::Undo>(c, u"Undo");
}
O Redo(C& c) {
    return HistoryStep<&T::CanRedo, &T::Redo>(c, u"Redo");
}
O Save(C& c) {
    return Plain<&T::SaveCurrentPage>(c, u"Save");
}
O EditingJournal(C& c) {
    return Plain<&T::ShowJournalsView>(c, u"Journal");
}
O EditingPage(C& c) {
    return Plain<&T::ShowPageTurning>(c, u"Page");
}
O Layers(C& c) {
    // The preparation runs on every call, even with the popup already open; && then asks about the
    // popup only when the preparation succeeded. A second "Layers" therefore neither opens another
    // popup nor closes the first.
    if (c.target.PrepareForLayersEditor() && !c.target.IsLayersPopupOpen()) {
        c.target.ShowLayersEditorPopup();
    }
    c.Say(u"Layers");
    return O::Done;
}
O StrokePreview(C& c) {
    return Plain<&T::ShowStrokePreviewPopup>(c, u"Stroke Preview");
}
O AdjustSize(C& c, float delta, std::u16string_view text) {
    // The delta is relative to the present radius: two Increase Size commands ask for 20 more in
    // total. No limit is applied here.
    c.target.AdjustTipRadius(delta);
    c.Say(text);
    return O::Done;
}
O DecreaseSize(C& c) {
    return AdjustSize(c, -kSizeStep, u"Decrease Size");
}
O IncreaseSize(C& c) {
    return AdjustSize(c, kSizeStep, u"Increase Size");
}
O AdjustFeather(C& c, float delta, std::u16string_view text) {
    c.target.AdjustTipFeather(delta);
    c.Say(text);
    return O::Done;
}
O DecreaseFeather(C& c) {
    return AdjustFeather(c, -kFeatherStep, u"Decrease Feather");
}
O IncreaseFeather(C& c) {
    return AdjustFeather(c, kFeatherStep, u"Increase Feather");
}

// The order decides which command wins when a result holds several keys: with both KEY_ZOOM and
// KEY_ZOOMIN spoken, Zoom acts and ZoomIn is not reached. Moving a row can therefore change what a
// phrase does. Two keys may share one action, as KEY_ADD and KEY_NEWLAYER do. The first four
// actions and those for overlays, inverting, blend mode and dismissing are defined elsewhere and
// declared in SpokenCommandTables.h, so their signatures must stay the same there.
constexpr SpokenCommand kPageEditing[] = {
    {"KEY_FORWARD", EditingForward},
    {"KEY_BACK", EditingBack},
    {"KEY_NEXT", NextPage},
    {"KEY_PREVIOUS", PreviousPage},
    {"KEY_COLORPICKER", ColorPicker},
    {"KEY_COLORSWATCH", ColorSwatch},
    {"KEY_ADD", AddLayer},
    {"KEY_NEWLAYER", AddLayer},
    {"KEY_DUPLICATELAYER", DuplicateLayer},
    {"KEY_DELETE", DeleteLayer},
    {"KEY_DELETELAYER", DeleteLayer},
    {"KEY_MERGEUP", MergeUp},
    {"KEY_MERGEDOWN", MergeDown},
    {"KEY_MERGEALL", MergeAll},
    {"KEY_INCREMENTSELECTEDLAYER", IncrementLayer},
    {"KEY_DECREMENTSELECTEDLAYER", DecrementLayer},
    {"KEY_SELECTTOPLAYER", SelectTopLayer},
    {"KEY_SELECTBOTTOMLAYER", SelectBottomLayer},
    {"KEY_EDITINGTOOLS", EditingTools},
    {"KEY_COLOR", Color},
    {"KEY_FLIPVERTICAL", FlipVertical},
    {"KEY_FLIPHORIZONTAL", FlipHorizontal},
    {"KEY_ROTATERIGHT", RotateRight},
    {"KEY_ROTATELEFT", RotateLeft},
    {"KEY_MOVEUP", MoveUp},
    {"KEY_MOVEDOWN", MoveDown},
    {"KEY_MOVELEFT", MoveLeft},
    {"KEY_MOVERIGHT", MoveRight},
    {"KEY_FULLSCREENMODE", FullScreen},
    {"KEY_HAND", Hand},
    {"KEY_ZOOM", Zoom},
    {"KEY_ZOOMIN", ZoomIn},
    {"KEY_ZOOMOUT", ZoomOut},
    {"KEY_FITTOSCREEN", FitToScreen},
    {"KEY_ACTUALPIXELS", ActualPixels},
    {"KEY_ROTATE", Rotate},
    {"KEY_EYEDROPPER", EyeDropper},
    {"KEY_MAGICWAND", MagicWand},
    {"KEY_MARQUEE", Marquee},
    {"KEY_ELLIPTICALMARQUEE", EllipticalMarquee},
    {"KEY_LASSO", Lasso},
    {"KEY_POLYLASSO", PolyLasso},
    {"KEY_SELECTALL", SelectAll},
    {"KEY_DESELECT", Deselect},
    {"KEY_INVERT", Invert},
    {"KEY_INVERTMASK", InvertMask},
    {"KEY_INVERTSELECTION", InvertSelection},
    {"KEY_FILLLAYER", FillLayer},
    {"KEY_CLEARLAYER", ClearLayer},
    {"KEY_MIRROR", Mirror},
    {"KEY_XRAY", XRay},
    {"KEY_GRAYSCALE", Grayscale},
    {"KEY_STOPLISTENING", StopListening},
    {"KEY_SHORTCUTS", Shortcuts},
    {"KEY_UNDO", Undo},
    {"KEY_REDO", Redo},
    {"KEY_SAVE", Save},
    {"KEY_JOURNAL", EditingJournal},
    {"KEY_PAGE", EditingPage},
    {"KEY_LAYERS", Layers},
    {"KEY_DISMISS", Dismiss},
    {"KEY_STROKEPREVIEW", StrokePreview},
    {"KEY_DECREASESIZE", DecreaseSize},
    {"KEY_INCREASESIZE", IncreaseSize},
    {"KEY_DECREASEFEATHER", DecreaseFeather},
    {"KEY_INCREASEFEATHER", IncreaseFeather},
    {"KEY_BLENDMODE", BlendMode},
    {"KEY_SHAPE", Shape},
    {"KEY_STENCILSHAPE", StencilShape},
    {"KEY_MASKSHAPE", MaskShape},
    {"KEY_LOCK", Lock},
    {"KEY_STENCILLOCK", StencilLock},
    {"KEY_MASKLOCK", MaskLock},
    {"KEY_SYMMETRYLOCK", SymmetryLock},
    {"KEY_SYMMETRYCLIP", SymmetryClip},
    {"KEY_SYMMETRYTYPES", SymmetryTypes},
    {"KEY_CENTER", Center},
    {"KEY_STENCILCENTER", StencilCenter},
    {"KEY_MASKCENTER", MaskCenter},
    {"KEY_SYMMETRYCENTER", SymmetryCenter},
    {"KEY_SYMMETRY", Symmetry},
    {"KEY_MASK", Mask},
    {"KEY_STENCIL", Stencil},
    {"KEY_GRID", Grid},
};

}  // namespace

}  // namespace tamborelle::spoken

namespace tamborelle {

std::span<const SpokenCommand> PageEditingCommands() {
    // The span takes its length from the array, so a new row needs no count changed. The array has
    // static storage, which keeps the span valid for as long as the program runs.
    return spoken::kPageEditing;
}

}  // namespace tamborelle
