/*
 * Builds the bucket fill popup and carries its options between the controls and the link's
 * callbacks. The constructor declares the controls and hooks their handlers, OnLoaded fills them
 * from the tool, and a handler then writes one option and asks for a redraw. The tool holds
 * fractions while the controls show percent, so values are multiplied by 100 on the way in and
 * divided by 100 on the way out. After a change the partner control is set from what the tool
 * reads back, not from the value entered.
 */
#include "pages/color/BucketToolPopup.h"

#include <cmath>

#include "markup/Texts.h"

namespace tamborelle::pages {

namespace {

using Link = ColorPagesLink;

}  // namespace

BucketToolPopup::BucketToolPopup(QObject* parent) : PageBase(QStringLiteral("BucketToolPopup"), parent) {
    using markup::HandlerKind;
    Declare<markup::ContainerState>(kBucketBorder, QStringLiteral("BucketBorder"))
        ->setSize(300.0, kBorderHeight);
    Declare<markup::TextState>(kBucketTitleText, QStringLiteral("BucketTitleText"))
        ->setText(markup::Text("BucketTitle_Cpp"));
    // The callback travels as a pointer to a member of the link and is looked up at each click, so
    // the handler uses whatever link is set then.
    const auto check = [this](int id, const char* name, const char* caption,
                              std::function<void(bool)> Link::*write) {
        auto* box = Declare<markup::CheckBoxState>(id, QString::fromLatin1(name), [this, write](auto& state) {
            Hook(state, &markup::CheckBoxState::toggled, HandlerKind::Action,
                 [this, write](bool checked) { OnChecked(write, checked); });
        });
        box->setContent(markup::Text(caption));
        box->SetPolicy(markup::ProgrammaticSets::Quiet);
    };
    check(kSampleAllLayersCheckBox, "SampleAllLayersCheckBox", "BucketSampleAllLayers_Cpp",
          &Link::setBucketSampleAllLayers);
    check(kSmoothEdgesCheckBox, "SmoothEdgesCheckBox", "BucketSmoothEdges_Cpp", &Link::setBucketSmoothEdges);
    DeclarePair({kAlphaToleranceSlider, kAlphaToleranceNumberBox, &Link::bucketAlphaTolerance,
                 &Link::setBucketAlphaTolerance},
                kAlphaToleranceText, "AlphaTolerance", "BucketAlphaTolerance_Cpp");
    DeclarePair({kOpacitySlider, kOpacityNumberBox, &Link::bucketFillOpacity, &Link::setBucketFillOpacity},
                kOpacityText, "Opacity", "BucketFillOpacity_Cpp");
    DeclarePair({kColorToleranceSlider, kColorToleranceNumberBox, &Link::bucketColorTolerance,
                 &Link::setBucketColorTolerance},
                kColorToleranceText, "ColorTolerance", "BucketColorTolerance_Cpp");
}

void BucketToolPopup::DeclarePair(const Pair& pair, int text, const char* name, const char* caption) {
    using markup::HandlerKind;
    const QString base = QString::fromLatin1(name);
    Declare<markup::TextState>(text, base + QStringLiteral("Text"))->setText(markup::Text(caption));
    // The handlers copy pair, since the constructor passes a temporary that is gone by the time a
    // value changes.
    auto* slider = Declare<markup::SliderState>(
        pair.slider, base + QStringLiteral("Slider"), [this, pair](markup::SliderState& state) {
            Hook(state, &markup::SliderState::valueChanged, HandlerKind::Value,
                 [this, pair](double, double value) { OnSliderChanged(pair, value); });
        });
    auto* box = Declare<markup::NumberBoxState>(
        pair.box, base + QStringLiteral("NumberBox"), [this, pair](markup::NumberBoxState& state) {
            Hook(state, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [this, pair](double, double value) { OnNumberBoxChanged(pair, value); });
        });
    for (markup::RangeState* range :
         {static_cast<markup::RangeState*>(slider), static_cast<markup::RangeState*>(box)}) {
        range->setMinimum(0.0);
        range->setMaximum(100.0);
        // The partner follows a change quietly: one user change is one write.
        range->SetPolicy(markup::ProgrammaticSets::Quiet);
    }
    // The slider steps by whole percents while the box steps by hundredths, so one box increment
    // changes the tool's fraction by 0.0001.
    slider->setStepFrequency(1.0);
    box->SetFractionDigits(2);
    box->SetIncrement(0.01);
}

bool BucketToolPopup::JournalOpen() const {
    return link_ && link_->journalOpen && link_->journalOpen();
}

// Returns the tool's fraction, or 0 when the callback is missing. It dereferences link_ unchecked,
// so callers test JournalOpen first, which is false without a link.
float BucketToolPopup::Read(const Pair& pair) const {
    const auto& read = (*link_).*pair.read;
    return read ? read() : 0.0f;
}

void BucketToolPopup::Redraw() const {
    if (link_ && link_->requestRedraw) {
        link_->requestRedraw();
    }
}

void BucketToolPopup::OnLoaded() {
    const Filling filling(*this);
    const std::optional<bool> smooth =
        link_ && link_->bucketSmoothEdges ? link_->bucketSmoothEdges() : std::optional<bool>();
    const std::optional<bool> all =
        link_ && link_->bucketSampleAllLayers ? link_->bucketSampleAllLayers() : std::optional<bool>();
    // A missing link, a missing callback and an empty answer all end in the same defaults: smooth
    // edges on, all layers off.
    SmoothEdgesCheckBox()->setIsChecked(smooth.value_or(true));
    SampleAllLayersCheckBox()->setIsChecked(all.value_or(false));
    // With no open journal the sliders and number boxes keep what they showed before.
    if (!JournalOpen()) {
        return;
    }
    // Only read is used in this loop, so write stays null.
    for (const Pair& pair :
         {Pair{kColorToleranceSlider, kColorToleranceNumberBox, &Link::bucketColorTolerance, nullptr},
          Pair{kOpacitySlider, kOpacityNumberBox, &Link::bucketFillOpacity, nullptr},
          Pair{kAlphaToleranceSlider, kAlphaToleranceNumberBox, &Link::bucketAlphaTolerance, nullptr}}) {
        const double percent = static_cast<double>(Read(pair)) * 100.0;
        Named<markup::SliderState>(pair.slider)->setValue(percent);
        Named<markup::NumberBoxState>(pair.box)->setValue(percent);
    }
}

// Needs an open journal only to read back for the number box, not to write. A slider at 25 writes
// 0.25, and the box then shows the stored 0.25 as 25.
void BucketToolPopup::OnSliderChanged(const Pair& pair, double value) {
    const auto& write = link_ ? (*link_).*pair.write : std::function<void(float)>();
    if (!write) {
        return;
    }
    write(static_cast<float>(value) / 100.0f);
    if (JournalOpen()) {
        Named<markup::NumberBoxState>(pair.box)->setValue(static_cast<double>(Read(pair)) * 100.0);
    }
    Redraw();
}

// Does nothing without an open journal, unlike the slider's handler. Typing 37.5 writes 0.375 and
// sets the slider to 37.5 when the tool stores it unchanged.
void BucketToolPopup::OnNumberBoxChanged(const Pair& pair, double value) {
    if (!JournalOpen()) {
        return;
    }
    const double stored = static_cast<double>(Read(pair)) * 100.0;
    if (std::isnan(value)) {
        // An emptied box (or one holding no number) shows the stored value again.
        Named<markup::NumberBoxState>(pair.box)->setValue(stored);
        return;
    }
    if (const auto& write = (*link_).*pair.write) {
        write(static_cast<float>(value) / 100.0f);
    }
    Named<markup::SliderState>(pair.slider)->setValue(static_cast<double>(Read(pair)) * 100.0);
    Redraw();
}

// The redraw is asked for even when the option has no callback.
void BucketToolPopup::OnChecked(std::function<void(bool)> Link::*write, bool checked) {
    if (link_ && (*link_).*write) {
        ((*link_).*write)(checked);
    }
    Redraw();
}

}  // namespace tamborelle::pages
