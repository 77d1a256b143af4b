/*
 * Keeps one number in step between a slider, a number box, a bound summary text and a history
 * list. A change by the user ends in Store, which keeps the value, puts a line at the head of the
 * history and emits valueStored; the handler then writes the number into the other control.
 * Setting the slider raises its event again, so the handlers that set it do so under a Filling
 * guard, while the box is declared quiet and needs none.
 */
#include "pages/sample/SamplePage.h"

#include <cmath>

#include "markup/Texts.h"
#include "markup/controls/DecimalFormatter.h"

namespace tamborelle::pages {

using markup::HandlerKind;

SamplePage::SamplePage(QObject* parent) : PageBase(QStringLiteral("SamplePage"), parent) {
    // The slider raises its event on every set, as a gesture does; the loading
    // flag keeps the page's own fill from storing anything. The box is quiet.
    auto* slider = Declare<markup::SliderState>(
        kValueSlider, QStringLiteral("ValueSlider"), [this](markup::SliderState& s) {
            Hook(s, &markup::SliderState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { ValueSlider_ValueChanged(v); });
        });
    slider->setMaximum(100.0);
    auto* box = Declare<markup::NumberBoxState>(
        kValueBox, QStringLiteral("ValueBox"), [this](markup::NumberBoxState& b) {
            Hook(b, &markup::NumberBoxState::valueChanged, HandlerKind::Value,
                 [this](double, double v) { ValueBox_ValueChanged(v); });
        });
    box->SetPolicy(markup::ProgrammaticSets::Quiet);
    box->setMinimum(0.0);
    box->setMaximum(100.0);
    Declare<markup::TextState>(kValueText, QStringLiteral("ValueText"));
    auto* reset = Declare<markup::ButtonState>(
        kResetButton, QStringLiteral("ResetButton"), [this](markup::ButtonState& b) {
            Hook(b, &markup::ButtonState::click, HandlerKind::Action, [this] { ResetButton_Click(); });
        });
    reset->setContent(markup::Text("SampleReset_Cpp"));
    Declare<markup::ListState>(kHistory, QStringLiteral("History"));
}

// The comparison keeps an unchanged value from raising summaryChanged, so the bound text is not
// rewritten for nothing.
void SamplePage::SetStoredValue(double value) {
    if (value != value_) {
        value_ = value;
        emit summaryChanged();
    }
}

QString SamplePage::summary() const {
    return markup::Text("SampleValue_Cpp").arg(markup::DecimalFormatter().Format(value_));
}

// Connection 1 is the page itself; its elements start at 2. The bindings are built at the first
// request and the same object is returned after that.
markup::PageBindings* SamplePage::GetBindingConnector(int connectionId, QObject*) {
    if (connectionId != 1) {
        return nullptr;
    }
    if (bindings_ == nullptr) {
        bindings_ = new markup::PageBindings(this, this);
        bindings_->OneWay("summary", [](QObject& root) {
            auto& page = static_cast<SamplePage&>(root);
            if (page.ValueText() == nullptr) {
                return false;
            }
            page.ValueText()->setText(page.summary());
            return true;
        });
        bindings_->Vector(
            "history",
            [](QObject& root, QAbstractItemModel*& vector) {
                vector = static_cast<SamplePage&>(root).history();
                return true;
            },
            [this](QAbstractItemModel* vector) {
                if (History() != nullptr) {
                    History()->setModel(vector);
                }
            });
    }
    return bindings_;
}

void SamplePage::OnLoaded() {
    ValueSlider()->setValue(value_);
    ValueBox()->setValue(value_);
}

// No guard here: the quiet box does not answer this set with ValueBox_ValueChanged, which would
// store the number twice.
void SamplePage::ValueSlider_ValueChanged(double newValue) {
    Store(QStringLiteral("ValueSlider"), newValue);
    ValueBox()->setValue(newValue);
}

void SamplePage::ValueBox_ValueChanged(double newValue) {
    if (std::isnan(newValue)) {
        // An emptied or unreadable box shows the stored value again.
        ValueBox()->setValue(value_);
        return;
    }
    Store(QStringLiteral("ValueBox"), newValue);
    // Needed before the slider is set: without it, typing 30 would also run
    // ValueSlider_ValueChanged(30) and add a second history line.
    const markup::PageBase::Filling quiet(*this);
    ValueSlider()->setValue(newValue);
}

void SamplePage::ResetButton_Click() {
    Store(QStringLiteral("ResetButton"), kStartValue);
    const markup::PageBase::Filling quiet(*this);
    ValueSlider()->setValue(kStartValue);
    ValueBox()->setValue(kStartValue);
}

// The signal comes last, so its listeners already find the new value and history line. An
// unchanged value still gets a line: pressing reset at 50 adds one more.
void SamplePage::Store(const QString& element, double value) {
    SetStoredValue(value);
    history_.InsertAt(0, element + QStringLiteral(": ") + markup::DecimalFormatter().Format(value));
    emit valueStored(element, value);
}

}  // namespace tamborelle::pages
