// The navigator's render-thread half: the frames of the three modes, the
// background, drop shadows, the book's fore edges, the cover row, the opening
// cover, the page turn through the page composites, the titles, and the device
// resources with the report of a fore-edge shader that did not load.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "gpu/ConstantBlocks.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureDrawState.h"
#include "journal/Journal.h"
#include "journal/TamborelleDocument.h"
#include "layers/LayerStack.h"
#include "layers/PageViewDrawParameters.h"
#include "view/JournalNavigatorDrawing.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

namespace {

// Draws one frame per call for the cover row, the opening cover or the open book. DrawFrame holds
// renderMutex_, lets BeginFrame refresh renderState_, paints the background and shadows and then
// runs the mode's own body; the bool it returns asks for another frame, for instance because a
// placeholder stood in for a page. Drawing methods read renderState_ and not state_, which belongs
// to the input side. Locks are taken in the order renderMutex_, titleMutex_, journal, page.
// Nothing is drawn until CreateDeviceResources has set deviceReady_, and ReleaseDeviceResources
// clears it again.
constexpr float kBackgroundGrain = 0.1f;
// The book's and the opening cover's shadow, in pixels whatever the DPI.
constexpr DoublePoint kBookShadowOffset{8.0, 8.0};
constexpr double kBookShadowBlur = 64.0;
constexpr float kTitleSize = 72.0f;
constexpr float kCounterSize = 18.0f;
constexpr int kTitleWeight = 500;
// First indices into quadBuffers_, whose ranges must not overlap: shadow bands use 0 to 3, shadow
// corners 4 to 7, fore edges 8 and 9, background bands 10 to 13, and the whole background 14. A
// fifth band or corner would run into the next range. Each DrawShadow call starts again at the
// same slots.
constexpr std::size_t kShadowBandSlot = 0;
constexpr std::size_t kShadowCornerSlot = 4;
constexpr std::size_t kForeEdgeSlot = 8;
constexpr std::size_t kBackgroundBandSlot = 10;
constexpr std::size_t kBackgroundSlot = 14;

// Rectangles that do not overlap give an inverted result, not a zero one: left 0 to right 10
// clipped to 20 to 30 yields left 20 and right 10. Callers have to test IsEmpty.
DoubleRect ClipTo(const DoubleRect& r, const DoubleRect& clip) {
    return {std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
            std::min(r.bottom, clip.bottom)};
}

// The cut from the middle of the loading texture that stands in for a
// destination of that size.
DoubleRect PlaceholderSource(const GPUTexture2D& texture, double width, double height) {
    // The cut has the destination's size, so the texture is not stretched. From a texture 1000
    // wide, a destination of 400 takes 300 to 700; one of 1200 takes -100 to 1100, beyond both
    // sides.
    const double x = (texture.Width() - width) / 2.0;
    const double y = (texture.Height() - height) / 2.0;
    return {x, y, x + width, y + height};
}

// A title element: white, centred in its bounds, visible; its measured text
// rectangle (height kept) moved to top and made its bounds.
// Lays the title out in the bounds, then moves it to the top at its
// measured height; unless the inputs are those of its last layout, which it
// keeps (measuring again would change its box twice and drop its picture).
template <typename Inputs>
void LayOutTitle(TextElement& element, Inputs& last, const std::shared_ptr<GPUResources>& hub,
                 const DoubleRect& bounds, std::u16string text, float size, float opacity, double top) {
    Inputs inputs{bounds, text, size, opacity, top};
    // The inputs are compared and not the element's bounds, because the end of this function
    // replaces those bounds with the measured ones. The element's own text is checked too, in case
    // it was changed elsewhere. Since the element may have been hidden, it is shown again even
    // when the layout is kept.
    if (inputs == last && element.Text() == text) {
        element.SetVisible(true);
        return;
    }
    last = std::move(inputs);
    element.SetHub(hub);
    element.SetOpacity(opacity);
    element.SetHorizontalAlignment(TextAlignment::Centre);
    element.SetVerticalAlignment(TextAlignment::Centre);
    element.SetBounds(bounds);
    element.SetText(std::move(text));
    element.SetColor({1.0f, 1.0f, 1.0f});
    element.SetFontWeight(kTitleWeight);
    element.SetFontSize(size);
    element.SetVisible(true);
    // Measuring needs the text, weight and size set above. A text 90 high with top 30 ends up with
    // bounds from 30 to 120, wherever the centring had put it.
    DoubleRect measured = element.GetLayoutRect();
    const double height = measured.Height();
    measured.top = top;
    measured.bottom = top + height;
    element.SetBounds(measured);
}

}  // namespace

std::array<double, 2> JournalNavigatorView::OutputSize() const {
    const std::array<float, 2> size = hub_->Display().OutputSize();
    return {static_cast<double>(size[0]), static_cast<double>(size[1])};
}

std::array<double, 2> JournalNavigatorView::RenderTargetSize() const {
    const std::array<float, 2> size = hub_->Display().RenderTargetSize();
    return {static_cast<double>(size[0]), static_cast<double>(size[1])};
}

DoubleRect JournalNavigatorView::TitleRect() const {
    const DoubleRect& l = renderState_.layoutBounds;
    // A band that starts 20 below the top of the layout and takes a quarter of its height: for a
    // layout from 0 to 800 it runs from 20 to 220.
    return {l.left, l.top + 20.0, l.right, l.top + 20.0 + 0.25 * l.Height()};
}

// ---- Frames ----

bool JournalNavigatorView::BeginFrame(GPUContext& context, DoubleRect& pageRect) {
    ReadRenderState();
    stateDrawn_.exchange(statePublished_.load());
    // Each of these can be missing while the view starts or its device is lost. The scissor state
    // is set only after this test, so a refused frame has nothing to undo and DrawFrame leaves
    // without EndFrame.
    if (!hub_ || !stateReceived_ || !deviceReady_.load() || !viewReady_.load()) {
        return false;
    }
    const RenderState& r = renderState_;
    pageRect = OpenPageRect(r.pageOrigin, r.pageSize.x, r.pageSize.y, r.displayZoom, Dpi());
    context.SetScissorRect(r.pixelRect);
    context.UseScissorRasterizerState();
    return true;
}

void JournalNavigatorView::EndFrame(GPUContext& context) {
    context.UseDefaultRasterizerState();
    context.GetDeviceContext().SetScissorRects({});
}

template <typename Body>
bool JournalNavigatorView::DrawFrame(NavigatorViewMode mode, const std::shared_ptr<GPUContext>& context,
                                     Body&& body) {
    // Held for the whole frame, so that CreateDeviceResources and ReleaseDeviceResources cannot
    // replace shaders or buffers while they are in use.
    std::lock_guard render(renderMutex_);
    DoubleRect page;
    if (!context || !BeginFrame(*context, page)) {
        return false;
    }
    DrawBackgroundAndBook(mode, page, *context);
    const bool again = body(page);
    EndFrame(*context);
    return again;
}

bool JournalNavigatorView::DrawJournalPicking(const std::shared_ptr<GPUContext>& context) {
    return DrawFrame(NavigatorViewMode::JournalPicking, context, [&](const DoubleRect&) {
        DrawJournalCovers(*context);
        // The row is older than the journal list until it is laid out again.
        return renderState_.coverRects.size() != Journals().size();
    });
}

bool JournalNavigatorView::DrawTransition(const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                                          const std::shared_ptr<Journal>& journal,
                                          const std::shared_ptr<TamborelleDocument>& page,
                                          const std::shared_ptr<GPUContext>& context) {
    return DrawFrame(NavigatorViewMode::Transition, context, [&](const DoubleRect& p) {
        // Without a page the frame consists of the background alone, and no further frame is asked
        // for.
        if (!page) {
            return false;
        }
        // The journal's page at the fit zoom, centred in the layout, within P.
        const double s = Dpi() / 96.0;
        const DoublePoint c = renderState_.layoutBounds.Center();
        // A journal 2000 wide at a fit zoom of 0.5 is 1000 pixels wide. Around a layout centre of
        // 600 DIPs at 144 DPI, which is pixel 900, it spans 400 to 1400. No journal gives a size
        // of 0 and an empty target.
        const double w = journal ? journal->Width() * static_cast<double>(renderState_.levels.fitZoom) : 0.0;
        const double h = journal ? journal->Height() * static_cast<double>(renderState_.levels.fitZoom) : 0.0;
        DoubleRect target{c.x * s - w / 2, c.y * s - h / 2, c.x * s + w / 2, c.y * s + h / 2};
        if (!target.IsEmpty()) {
            target = ClipTo(target, p);
            // If nothing is left after clipping, the target becomes a plain zero rectangle, so
            // that no inverted one reaches CoverOpening.
            if (p.IsEmpty() || target.IsEmpty()) {
                target = {0.0, 0.0, 0.0, 0.0};
            }
        }
        return DrawCoverOpening(target, loadingTexture, context);
    });
}

bool JournalNavigatorView::DrawPageTurning(std::uint32_t displayRotation,
                                           const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                                           const std::shared_ptr<Journal>& journal,
                                           const std::shared_ptr<TamborelleDocument>& page,
                                           const std::shared_ptr<GPUContext>& context) {
    return DrawFrame(NavigatorViewMode::PageTurning, context, [&](const DoubleRect& p) {
        if (!turnInProgress_) {
            DrawPageTitle();
            // A page that cannot be drawn yet is replaced by the loading texture, and true asks
            // for a frame in which to try again.
            if (!DrawGuardedComposite(page, nullptr, p, displayRotation, context)) {
                DrawPlaceholder(loadingTexture, p, *context);
                return true;
            }
            return false;
        }
        if (!journal) {
            return false;
        }
        // A lies left of the spine, B right of it.
        std::shared_ptr<TamborelleDocument> a;
        std::shared_ptr<TamborelleDocument> b;
        {
            std::lock_guard lock(journal->Mutex());
            const std::uint32_t id = journal->IsReady() && page ? page->PageId() : 0;
            // The pair is always in reading order, so position 0 shows a and 1 shows b. A forward
            // turn runs from the current page at 0 to the next at 1, a backward one from the
            // current page at 1 to the previous at 0, as SetPageTurn expects.
            if (turnForward_) {
                a = page;
                b = journal->GetNextPage(id);
            } else {
                a = journal->GetPreviousPage(id);
                b = page;
            }
        }
        return DrawPageTurn(a, b, p, static_cast<double>(renderState_.pageTurnPosition), loadingTexture,
                            context);
    });
}

// ---- Background, shadows, book ----

void JournalNavigatorView::DrawBackgroundAndBook(NavigatorViewMode mode, const DoubleRect& p,
                                                 GPUContext& context) {
    const DoubleRect& v = renderState_.pixelRect;
    const bool hasJournal = renderState_.journal != nullptr;
    const std::array<double, 2> output = OutputSize();
    // When a journal is shown and its page covers the whole view, the background would be hidden
    // and is not drawn.
    if (!(hasJournal && RectLiesInside(v, p))) {
        const std::shared_ptr<GPUPixelShader> shader = hub_->BasicPixelShader("CanvasNoiseDX10.cso");
        if (!backgroundConstants_) {
            backgroundConstants_ = GPUShaderConstantBuffer::Create(sizeof(CanvasNoiseBlock), hub_->Device());
        }
        if (shader && backgroundConstants_) {
            // Only the colour and the target size change between uploads.
            UploadBackdropBlock(backgroundColor_, RenderTargetSize(), kBackgroundGrain, *backgroundConstants_,
                                lastBackgroundConstants_, context);
            BindPixelConstants(context, 0, backgroundConstants_);
            BindPixelShader(context, *shader);
            ResetBlending(context);
            if (mode != NavigatorViewMode::PageTurning) {
                hub_->DrawQuad(v, v, output, output, context, &quadBuffers_[kBackgroundSlot]);
            } else {
                // With the book open, only the strips around the page are filled; the page itself
                // covers the rest.
                const std::vector<DoubleRect> bands = BackgroundBands(p, v);
                for (std::size_t i = 0; i < bands.size(); ++i) {
                    hub_->DrawQuad(bands[i], bands[i], output, output, context,
                                   &quadBuffers_[kBackgroundBandSlot + i]);
                }
            }
            UnbindPixelStage(context, 1, 1);
        }
    }
    if (mode == NavigatorViewMode::JournalPicking) {
        const DoubleRect clip{0.0, 0.0, output[0], output[1]};
        const auto scroll = static_cast<double>(renderState_.coverScroll);
        for (const DoubleRect& cover : renderState_.coverRects) {
            // The scroll is added at drawing time, here and in DrawJournalCovers, so dragging the
            // row needs no new layout. Both must use the same offset or the shadows part from
            // their covers. All shadows are drawn before the first cover and so never fall on a
            // neighbour.
            const DoubleRect moved{cover.left + scroll, cover.top, cover.right + scroll, cover.bottom};
            DrawShadow(shadowOffset_, static_cast<double>(shadowBlur_), moved, clip, context);
        }
    }
    if (mode == NavigatorViewMode::PageTurning && hasJournal) {
        const auto edge = static_cast<double>(foreEdgeWidth_);
        // The fore edges lie outside the page, and the shadow belongs to page and edges together.
        // A page from 200 to 1000 with edges of 12 makes a book from 188 to 1012. If that covers
        // the view, its shadow could not be seen.
        const DoubleRect book{p.left - edge, p.top, p.right + edge, p.bottom};
        if (!RectLiesInside(v, book)) {
            DrawShadow(kBookShadowOffset, kBookShadowBlur, book, v, context);
        }
        Journal& journal = *renderState_.journal;
        const std::array<float, 2> fractions =
            ForeEdgeFractions(journal.GetPageNumber(renderState_.currentPageId),
                              static_cast<std::uint32_t>(journal.PageCount()));
        // Source x = 0 lies at the book's outer edge on both sides.
        const DoubleRect left = ForeEdgeRect(book.left, p.top, book.left + edge, p.bottom);
        const DoubleRect right = ForeEdgeRect(book.right - edge, p.top, book.right, p.bottom);
        DrawForeEdge(*hub_, foreEdgeShader_.get(), left, fractions[0], false, output, foreEdgeConstants_[0],
                     &quadBuffers_[kForeEdgeSlot], context);
        DrawForeEdge(*hub_, foreEdgeShader_.get(), right, fractions[1], true, output, foreEdgeConstants_[1],
                     &quadBuffers_[kForeEdgeSlot + 1], context);
        UnbindPixelStage(context, 4, 1);
    }
}

void JournalNavigatorView::DrawShadow(const DoublePoint& offset, double blur, const DoubleRect& rect,
                                      const DoubleRect& clip, GPUContext& context) {
    const std::vector<ShadowPiece> pieces = ShadowPieces(rect, offset, blur, clip);
    const std::shared_ptr<GPUPixelShader> bandShader = hub_->BasicPixelShader("CanvasNoiseShadowDX10.cso");
    const std::shared_ptr<GPUPixelShader> cornerShader = hub_->BasicPixelShader("ShadowCornerShaderDX10.cso");
    // Checked before any binding, so that leaving here keeps the context's blending and textures
    // as they were.
    if (pieces.empty() || !bandShader || !cornerShader || !hub_->Device().DeviceObjects()) {
        return;
    }
    const GPUDeviceResources& objects = DrawObjects(hub_->Device());
    if (objects.ProfileTextureE) {
        BindPixelTexture(context, 0, objects.ProfileTextureE->GetShaderResourceView());
    }
    BindSampler(context, 0, objects.LinearClampSampler);
    BindPixelShader(context, *bandShader);
    context.SetPremultipliedAlphaBlending();
    // Every piece is placed in render-target pixels, so all of them map through
    // the output's size (a clip away from the origin moves nothing).
    const std::array<double, 2> output = OutputSize();
    // Bands and corners need different shaders, so the pieces are gone through twice, each pass
    // with its own slot counter. Band sources are measured on a strip 256 wide, corner sources in
    // a unit square.
    std::size_t band = kShadowBandSlot;
    for (const ShadowPiece& piece : pieces) {
        if (!piece.corner) {
            hub_->DrawQuadFromSourceQuadrilateral(piece.source, piece.destination, {256.0, 1.0}, output,
                                                  context, &quadBuffers_[band++]);
        }
    }
    BindPixelShader(context, *cornerShader);
    if (!shadowConstants_) {
        shadowConstants_ = GPUShaderConstantBuffer::Create(sizeof(ShadowCornerBlock), hub_->Device());
    }
    // The buffer is written only when the blur changes, for example between the covers'
    // shadowBlur_ and the book's 64. lastShadowBlur_ therefore has to describe what the buffer
    // holds: code that drops shadowConstants_ must also reset it, or a new buffer would be used
    // unfilled.
    if (static_cast<float>(blur) != lastShadowBlur_) {
        ShadowCornerBlock block;
        block.blur = static_cast<float>(blur);
        shadowConstants_->WriteContents(&block, sizeof block, context);
        lastShadowBlur_ = block.blur;
    }
    BindPixelConstants(context, 0, shadowConstants_);
    std::size_t corner = kShadowCornerSlot;
    for (const ShadowPiece& piece : pieces) {
        if (piece.corner) {
            hub_->DrawQuadFromSourceQuadrilateral(piece.source, piece.destination, {1.0, 1.0}, output,
                                                  context, &quadBuffers_[corner++]);
        }
    }
    ResetBlending(context);
    UnbindPixelStage(context, 4, 1);
}

// ---- Covers and titles ----

std::shared_ptr<GPUTexture2D> JournalNavigatorView::CoverTextureOf(Journal& journal, GPUContext& context,
                                                                   bool fallBackToDefault) {
    std::int32_t index = 0;
    std::shared_ptr<GPUCPUTexture2D> own;
    {
        // The lock covers only the copying of the index and the pointer; the upload and the
        // viewer's calls below run without it.
        std::lock_guard lock(journal.Mutex());
        index = journal.CoverIndex();
        own = journal.OwnCoverTexture();
    }
    std::shared_ptr<GPUTexture2D> texture;
    if (index == 0) {
        // The journal's own cover image is kept on the CPU until first drawn.
        if (own) {
            own->CreateGPUTextureOn(context, hub_);
            texture = own->GetGPUTexture();
        }
    } else {
        // Index 0 means the journal's own image, so the viewer's list is shifted by one: cover
        // index 3 is entry 2.
        texture = viewer_->CoverTexture(index - 1);
    }
    if (!texture && fallBackToDefault) {
        texture = viewer_->DefaultCoverTexture();
    }
    return texture;
}

void JournalNavigatorView::DrawJournalCovers(GPUContext& context) {
    if (renderState_.coverRects.empty()) {
        return;
    }
    const std::vector<std::shared_ptr<Journal>> journals = Journals();
    const std::array<double, 2> output = OutputSize();
    const auto scroll = static_cast<double>(renderState_.coverScroll);
    // The rectangles come from the render state and the journals from the current list, so their
    // counts can differ for a frame. The loop stops at the shorter, and DrawJournalPicking asks
    // for another frame.
    for (std::size_t i = 0; i < renderState_.coverRects.size() && i < journals.size(); ++i) {
        if (!journals[i]) {
            continue;
        }
        const std::shared_ptr<GPUTexture2D> texture = CoverTextureOf(*journals[i], context, true);
        if (!texture) {
            continue;
        }
        const DoubleRect& r = renderState_.coverRects[i];
        context.SetPremultipliedAlphaBlending();
        const auto w = static_cast<double>(texture->Width());
        const auto h = static_cast<double>(texture->Height());
        texture->DrawToRect({0.0, 0.0, w, h}, {r.left + scroll, r.top, r.right + scroll, r.bottom}, output,
                            context, false, true);
        ResetBlending(context);
    }
    // The title is shown only while the row is at rest, and disappears with the first pixel of a
    // drag.
    if (renderState_.coverScroll == 0.0f) {
        DrawJournalTitle();
    }
}

void JournalNavigatorView::DrawJournalTitle() {
    std::lock_guard titles(titleMutex_);
    // Taking the title off first keeps it from being added twice, and leaves it out when there is
    // no current journal.
    journalTitleSurface_.Remove(&journalTitle_);
    if (const std::shared_ptr<Journal>& journal = renderState_.journal) {
        std::u16string name;
        {
            std::lock_guard lock(journal->Mutex());
            name = journal->Name();
        }
        LayOutTitle(journalTitle_, journalTitleInputs_, hub_, TitleRect(), name.empty() ? u"    " : name,
                    kTitleSize, 1.0f, 30.0);
        journalTitleSurface_.Add(&journalTitle_);
    }
    journalTitleSurface_.Draw(hub_->Display().OrientationTransform2D());
}

void JournalNavigatorView::DrawPageTitle() {
    std::lock_guard titles(titleMutex_);
    pageTitleSurface_.Remove(&pageTitle_);
    const std::shared_ptr<Journal>& journal = renderState_.journal;
    const std::shared_ptr<TamborelleDocument>& page = renderState_.page;
    if (journal && page) {
        std::u16string title;
        {
            std::lock_guard lock(journal->Mutex());
            if (journal->IsReady()) {
                title = page->Title();
            }
        }
        // An untitled page has its title laid out with opacity 0 rather than skipped, because the
        // counter below takes its place from the title's bounds.
        const bool untitled = title.empty() || title == u"untitled";
        LayOutTitle(pageTitle_, pageTitleInputs_, hub_, TitleRect(), untitled ? u"untitled" : title,
                    kTitleSize, untitled ? 0.0f : 1.0f, 30.0);
        const std::string counter = std::to_string(journal->GetPageNumber(page->PageId())) + " of " +
                                    std::to_string(journal->PageCount());
        // Must follow the title's layout: with a title that ends at 120, the counter starts at
        // 130. The copy from char to char16_t works because the text is plain ASCII, such as "3 of
        // 12".
        LayOutTitle(pageCounter_, pageCounterInputs_, hub_, TitleRect(),
                    std::u16string(counter.begin(), counter.end()), kCounterSize, 1.0f,
                    pageTitle_.Bounds().bottom + 10.0);
        pageTitleSurface_.Add(&pageTitle_);
        pageTitleSurface_.Add(&pageCounter_);
    }
    pageTitleSurface_.Draw(hub_->Display().OrientationTransform2D());
}

// ---- Pages ----

bool JournalNavigatorView::DrawGuardedComposite(const std::shared_ptr<TamborelleDocument>& page,
                                                const DoubleRect* source, const DoubleRect& destination,
                                                std::uint32_t displayRotation,
                                                const std::shared_ptr<GPUContext>& context) {
    const std::shared_ptr<Journal>& journal = renderState_.journal;
    if (!journal || !page) {
        return false;
    }
    PageViewDrawParameters draw;
    draw.context = context;
    draw.destination = destination;
    // The zoom from the page's units to pixels: at 144 DPI a display zoom of 0.5 gives 0.75.
    draw.zoom = static_cast<float>(Dpi() / 96.0) * renderState_.displayZoom;
    draw.orientation = static_cast<float>(displayRotation);
    draw.magnification = 2;
    // The journal is locked before the page, as in DrawGuardedQuad; the opposite order elsewhere
    // could deadlock. Both locks last until the drawing is done. False means that the page could
    // not be drawn, and callers then put the placeholder in its place.
    std::lock_guard journalLock(journal->Mutex());
    if (!journal->IsAlive()) {
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    if (!page->GetLayerStack()) {
        return false;
    }
    bool drawAgain = false;
    // A null source draws the whole page, as the resting book needs; otherwise just that region
    // goes to the destination.
    return source ? page->GetLayerStack()->DrawRegionIntoView(*source, draw, nullptr, drawAgain)
                  : page->GetLayerStack()->DrawIntoView(draw, nullptr, drawAgain);
}

bool JournalNavigatorView::DrawGuardedQuad(const std::shared_ptr<TamborelleDocument>& page,
                                           const DoubleRect& source, const DoubleQuad& destination,
                                           const std::shared_ptr<GPUContext>& context) {
    const std::shared_ptr<Journal>& journal = renderState_.journal;
    if (!journal || !page) {
        return false;
    }
    std::lock_guard journalLock(journal->Mutex());
    if (!journal->IsAlive()) {
        return false;
    }
    std::lock_guard pageLock(page->Mutex());
    return page->GetLayerStack() && page->GetLayerStack()->DrawRegionToQuad(source, destination, context);
}

void JournalNavigatorView::DrawPlaceholder(const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                                           const DoubleRect& destination, GPUContext& context) {
    const std::shared_ptr<GPUTexture2D> texture = loadingTexture ? loadingTexture->GetGPUTexture() : nullptr;
    // Without a loading texture the place stays as it is, but callers still ask for another frame.
    if (!texture || destination.IsEmpty()) {
        return;
    }
    texture->DrawToRect(PlaceholderSource(*texture, destination.Width(), destination.Height()), destination,
                        RenderTargetSize(), context, false, true);
    ResetBlending(context);
}

void JournalNavigatorView::DrawPlaceholderQuad(const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                                               const DoubleQuad& quad, GPUContext& context) {
    const std::shared_ptr<GPUTexture2D> texture = loadingTexture ? loadingTexture->GetGPUTexture() : nullptr;
    if (!texture) {
        return;
    }
    // The quad is in perspective and has no single width or height, so its bounding box sets the
    // size of the cut. Corners between x = 500 and 700 take a piece 200 wide from the middle of
    // the texture.
    double left = quad[0].x;
    double right = quad[0].x;
    double top = quad[0].y;
    double bottom = quad[0].y;
    for (const DoublePoint& point : quad) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    const DoubleRect source = PlaceholderSource(*texture, right - left, bottom - top);
    texture->DrawPerspective({source.left, source.top}, {source.right, source.bottom}, quad,
                             RenderTargetSize(), context, false, true);
    ResetBlending(context);
}

bool JournalNavigatorView::DrawCoverOpening(const DoubleRect& target,
                                            const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                                            const std::shared_ptr<GPUContext>& context) {
    const RenderState& r = renderState_;
    const double t =
        TransitionProgress(static_cast<double>(r.zoom), static_cast<double>(r.levels.pickingZoom),
                           static_cast<double>(r.levels.turningZoom));
    const std::array<double, 2> output = OutputSize();
    const OpeningCover opening = CoverOpening(CentredCoverRect(r.layoutBounds, Dpi()), target, output[0], t);
    const DoubleRect& rect = opening.rect;
    // Painting goes from back to front: the shadow, then the page's right half lying in the book,
    // and last the moving sheet over it.
    DrawShadow(kBookShadowOffset, kBookShadowBlur, rect, {0.0, 0.0, output[0], output[1]}, *context);
    const double w = r.pageSize.x;
    const double h = r.pageSize.y;
    bool placeholder = false;
    const DoubleRect rightHalf{w / 2, 0.0, w, h};
    // The book opens on its right side. Of a page 2000 wide, the part from 1000 to 2000 appears
    // under the cover, while the left half comes in later on the sheet.
    if (!DrawGuardedComposite(r.page, &rightHalf, rect, 0, context)) {
        DrawPlaceholder(loadingTexture, rect, *context);
        placeholder = true;
    }
    if (opening.showsPage) {
        // Once the sheet has swung far enough to show its inner side, it carries the page's left
        // half; before that it carries the cover. Both sources reach one unit past the top and
        // bottom.
        if (!DrawGuardedQuad(r.page, {0.0, -1.0, w / 2, h + 1}, opening.sheet, context)) {
            DrawPlaceholderQuad(loadingTexture, opening.sheet, *context);
            placeholder = true;
        }
    } else if (r.journal) {
        // No default cover here: a missing cover leaves the sheet undrawn.
        if (const std::shared_ptr<GPUTexture2D> cover = CoverTextureOf(*r.journal, *context, false)) {
            context->SetPremultipliedAlphaBlending();
            const auto cw = static_cast<double>(cover->Width());
            const auto ch = static_cast<double>(cover->Height());
            cover->DrawPerspective({0.0, -1.0}, {cw, ch + 1}, opening.sheet, RenderTargetSize(), *context,
                                   false, true);
            ResetBlending(*context);
        }
    }
    return placeholder;
}

bool JournalNavigatorView::DrawPageTurn(const std::shared_ptr<TamborelleDocument>& a,
                                        const std::shared_ptr<TamborelleDocument>& b, const DoubleRect& p,
                                        double t, const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                                        const std::shared_ptr<GPUContext>& context) {
    // The spine is the middle of the output, not of p, so the leaf turns about the screen's centre
    // line.
    const double spine = OutputSize()[0] / 2.0;
    const double w = renderState_.pageSize.x;
    const double h = renderState_.pageSize.y;
    bool placeholder = false;
    // Only what the sheet leaves showing of the two lying halves is drawn.
    const LyingHalves halves = PageTurnLyingHalves(p, spine, t, w, h);
    // The right half comes from the later page and the left from the earlier. A half that the
    // sheet hides completely has an empty destination and is skipped, so it cannot cause a
    // placeholder or a further frame.
    for (const auto& [half, page] : {std::pair{halves.right, b}, std::pair{halves.left, a}}) {
        if (!half.destination.IsEmpty() &&
            !DrawGuardedComposite(page, &half.source, half.destination, 0, context)) {
            DrawPlaceholder(loadingTexture, half.destination, *context);
            placeholder = true;
        }
    }
    const TurningSheet sheet = PageTurnSheet(p, spine, t, w, h);
    // Drawn after the lying halves because it passes over them. The front of the leaf belongs to
    // the earlier page and its back to the later, so the content changes once the sheet shows its
    // back.
    if (!DrawGuardedQuad(sheet.showsBack ? b : a, sheet.source, sheet.quad, context)) {
        DrawPlaceholderQuad(loadingTexture, sheet.quad, *context);
        placeholder = true;
    }
    if (!sheet.showsBack) {
        DrawPageTitle();
    }
    return placeholder;
}

// ---- Device resources ----

void JournalNavigatorView::CreateDeviceResources(bool recreate) {
    // The shaders and constant buffers, under the view mutex.
    const bool created = [&] {
        // The mutex is held only inside this lambda, since LoadCoverTextures must run without it.
        // It is taken again further down for the titles.
        std::lock_guard render(renderMutex_);
        if (!hub_) {
            return false;
        }
        if (!recreate && hub_->Readiness().Is(GPUReadyFlag::DeviceReady)) {
            // The router is made again, rotating only on a GPU that can draw the book.
            CreateGestureRouter(hub_->Readiness().Is(GPUReadyFlag::BasicShadersReady) && GPUCapable(*hub_));
        }
        if (!hub_->Readiness().Is(GPUReadyFlag::DeviceReady) ||
            !hub_->Readiness().Is(GPUReadyFlag::BasicShadersReady) || !GPUCapable(*hub_)) {
            return false;
        }
        backgroundConstants_ = GPUShaderConstantBuffer::Create(sizeof(CanvasNoiseBlock), hub_->Device());
        // The new buffer holds none of the values recorded for the last upload, so the record is
        // overwritten to keep UploadBackdropBlock from treating it as current.
        lastBackgroundConstants_ = {};
        lastBackgroundConstants_[0] = 11111111.0f;
        // No real blur is negative, so the first DrawShadow after this finds a difference and
        // fills the new buffer.
        lastShadowBlur_ = -1.0f;
        shadowConstants_ = GPUShaderConstantBuffer::Create(sizeof(ShadowCornerBlock), hub_->Device());
        // Without it the book is still drawn, without its fore edges.
        foreEdgeShader_ = LoadOverlayShader(*hub_, kForeEdgeShaderFile, kForeEdgeShaderName);
        for (auto& constants : foreEdgeConstants_) {
            constants = GPUShaderConstantBuffer::Create(sizeof(ForeEdgeBlock), hub_->Device());
        }
        return true;
    }();
    if (!created) {
        return;
    }
    // The covers load through the texture cache, which comes before the view mutex.
    viewer_->LoadCoverTextures();
    std::lock_guard render(renderMutex_);
    {
        std::lock_guard titles(titleMutex_);
        journalTitleSurface_.SetHub(hub_);
        pageTitleSurface_.SetHub(hub_);
        for (TextElement* element : {&journalTitle_, &pageTitle_, &pageCounter_}) {
            element->SetHub(hub_);
        }
    }
    // Set last, under the mutex that frames hold, so that BeginFrame lets nothing through before
    // the cover textures have been loaded and the titles have their hub.
    deviceReady_.store(true);
}

void JournalNavigatorView::ReleaseDeviceResources() {
    // Waits for a running frame to end; later ones are refused by BeginFrame because of the flags
    // cleared below.
    std::lock_guard render(renderMutex_);
    backgroundConstants_.reset();
    shadowConstants_.reset();
    foreEdgeConstants_ = {};
    // The records of what the buffers held go with the buffers, so that values left from the old
    // device cannot suppress an upload to the new one.
    lastBackgroundConstants_[0] = 11111111.0f;
    lastBackgroundConstants_[4] = -1.0f;
    lastBackgroundConstants_[5] = -1.0f;
    lastShadowBlur_ = -1.0f;
    foreEdgeShader_.reset();
    for (std::shared_ptr<GPUVertexBuffer>& buffer : quadBuffers_) {
        buffer.reset();
    }
    {
        std::lock_guard titles(titleMutex_);
        for (TextElement* element : {&journalTitle_, &pageTitle_, &pageCounter_}) {
            element->ReleaseDeviceResources();
        }
    }
    deviceReady_.store(false);
    // CreateDeviceResources sets only deviceReady_ again, so after a release frames stay off until
    // viewReady_ has been set as well.
    viewReady_.store(false);
}

}  // namespace tamborelle
