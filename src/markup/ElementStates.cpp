/*
 * Keeps the state behind the interface's controls, such as values, selections, texts and open
 * flags, and signals when it changes. For the controls that hold a value, setters called by code
 * and the user's input meet in a Store method, which checks the value and drops repeats. Code
 * setters raise the specific signal only if RaisesOnSet() says so, while user input always asks
 * for it. The user paths then emit changed() once more, so that an item showing a refused or
 * adjusted entry returns to the stored one. Lists and popups also watch the model or page they
 * point to and forget it when it is destroyed.
 */
#include "markup/ElementStates.h"

#include <QQmlEngine>

#include <QAbstractItemModel>
#include <algorithm>

#include "markup/PageBase.h"
#include "markup/SetIfChanged.h"
#include "markup/Theme.h"
#include "markup/controls/DecimalFormatter.h"

namespace tamborelle::markup {

ElementState::ElementState(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

void ElementState::setEnabled(bool on) {
    Set(enabled_, on);
}

void ElementState::setVisible(bool on) {
    Set(visible_, on);
}

// Width and height are stored one after the other, so a listener can run while only the width is
// new.
void ElementState::setSize(double width, double height) {
    Set(width_, width);
    Set(height_, height);
}

void ElementState::setHighlight(bool on) {
    Set(highlight_, on);
}

QColor ElementState::foreground() const {
    const Theme& theme = Theme::Instance();
    return highlight_ ? theme.selectedForgroundBrush() : theme.standardForgroundBrush();
}

// --- RangeState ---

void RangeState::Store(double value, bool raise) {
    // NaN is dropped here unless the state allows it; an allowed NaN bypasses the clamp, since it
    // cannot be ordered against the limits.
    if (std::isnan(value) && !AllowsNaN()) {
        return;
    }
    if (!std::isnan(value)) {
        // std::clamp needs its lower limit not to exceed the upper one, which can fail while the
        // limits are being set one at a time. With minimum 10 and maximum 5, the range collapses
        // to 10, so 7 becomes 10.
        value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    }
    const double old = value_;
    // The comparison uses the clamped value: with the value at a maximum of 100, storing 150
    // changes nothing and emits nothing.
    if (!setIfChanged(value_, value)) {
        return;
    }
    emit changed();
    if (raise) {
        emit valueChanged(old, value_);
    }
}

void RangeState::setValue(double value) {
    Store(value, RaisesOnSet());
}

void RangeState::setMinimum(double minimum) {
    if (setIfChanged(minimum_, minimum)) {
        emit changed();
        // The new limit is already in place when the value is pulled in: raising the minimum to 5
        // turns a value of 3 into 5.
        if (!std::isnan(value_) && value_ < minimum_) {
            Store(minimum_, RaisesOnSet());
        }
    }
}

void RangeState::setMaximum(double maximum) {
    if (setIfChanged(maximum_, maximum)) {
        emit changed();
        // The minimum wins if the limits cross: with minimum 10 and value 12, a maximum of 5 makes
        // Store clamp to 10, not 5.
        if (!std::isnan(value_) && value_ > maximum_) {
            Store(maximum_, RaisesOnSet());
        }
    }
}

void RangeState::setStepFrequency(double step) {
    Set(step_, step);
}

void RangeState::userSetValue(double value) {
    Store(value, true);
    // The item shows the state again, also when the value was refused or kept.
    emit changed();
}

// --- NumberBoxState ---

NumberBoxState::NumberBoxState(const QString& name, QObject* parent) : RangeState(name, parent) {
    // Entries are clamped to this range until the limits are set otherwise, so 5e9 is kept as 1e9.
    setMaximum(1.0e9);
    setMinimum(-1.0e9);
}

QString NumberBoxState::text() const {
    return DecimalFormatter(fractionDigits_, increment_).Format(value());
}

void NumberBoxState::SetFractionDigits(int digits) {
    if (setIfChanged(fractionDigits_, digits)) {
        emit changed();
    }
}

void NumberBoxState::userSetText(const QString& text) {
    // The typed text itself is not kept. Its parsed number goes through the NaN check and the
    // clamp, and text() formats the result: with a maximum of 100, typing 250 shows 100.
    Store(DecimalFormatter(fractionDigits_, increment_).Parse(text), true);
    emit changed();
}

// --- TwoStateElement, ToggleSwitchState ---

void TwoStateElement::Store(bool checked, bool raise) {
    StoreAndRaise(checked_, checked, raise, [this] { emit toggled(checked_); });
}

void TwoStateElement::setChecked(bool checked) {
    Store(checked, RaisesOnSet());
}

void TwoStateElement::userSetChecked(bool checked) {
    Store(checked, true);
    emit changed();
}

void ToggleSwitchState::setContents(const QString& on, const QString& off) {
    Set(onContent_, on);
    Set(offContent_, off);
}

// --- ComboBoxState ---

void ComboBoxState::setItems(const QStringList& items) {
    if (!setIfChanged(items_, items)) {
        return;
    }
    // The hidden entries are indices into the old list and would hide unrelated items in the new
    // one.
    hidden_.clear();
    emit changed();
    // Only an index past the end is reset to -1. A selection of 4 is cleared by a three-item list,
    // while 2 stays, even if another text now stands there.
    if (selected_ >= items_.size()) {
        Store(-1, RaisesOnSet());
    }
}

void ComboBoxState::setItemVisible(int index, bool visible) {
    if (index < 0 || index >= items_.size() || itemVisible(index) == visible) {
        return;
    }
    if (visible) {
        hidden_.removeOne(index);
    } else {
        // Inserting at the lower bound keeps the indices ascending: 3 added to 1, 4 gives 1, 3, 4.
        // The visibility test above keeps an index from being entered twice.
        hidden_.insert(std::lower_bound(hidden_.begin(), hidden_.end(), index), index);
    }
    emit changed();
}

void ComboBoxState::Store(int index, bool raise) {
    // -1 stands for no selection and is accepted. Hidden items are not refused, so code can still
    // select one.
    if (index < -1 || index >= items_.size()) {
        return;
    }
    StoreAndRaise(selected_, index, raise, [this] { emit selectionChanged(selected_); });
}

void ComboBoxState::setSelectedIndex(int index) {
    Store(index, RaisesOnSet());
}

void ComboBoxState::userSelect(int index) {
    Store(index, true);
    emit changed();
}

void ComboBoxState::userCloseDropDown() {
    emit dropDownClosed();
}

// --- ButtonState, TextState, TextBoxState, ImageState ---

void ButtonState::setContent(const QString& content) {
    Set(content_, content);
}

void ButtonState::userClick() {
    if (enabled()) {
        emit click();
    }
}

void TextState::setText(const QString& text) {
    Set(text_, text);
}

void TextBoxState::Store(const QString& text, bool raise) {
    StoreAndRaise(text_, text, raise, [this] { emit textChanged(text_); });
}

void TextBoxState::setText(const QString& text) {
    Store(text, RaisesOnSet());
}

void TextBoxState::userSetText(const QString& text) {
    Store(text, true);
    emit changed();
}

void ImageState::setSource(const QUrl& source) {
    Set(source_, source);
}

// --- ListState ---

QAbstractItemModel* ListState::model() const {
    return qobject_cast<QAbstractItemModel*>(model_);
}

void ListState::setModel(QAbstractItemModel* model) {
    if (model_ == model) {
        return;
    }
    // Without this, the destruction of the previous model would later clear the pointer to the new
    // one.
    disconnect(modelGone_);
    model_ = model;
    if (model != nullptr) {
        // The list does not keep the model alive, so the pointer is cleared before listeners hear
        // changed() and ask for it again.
        modelGone_ = connect(model, &QObject::destroyed, this, [this] {
            model_ = nullptr;
            emit changed();
        });
    }
    emit changed();
}

void ListState::Store(int index, bool raise) {
    StoreAndRaise(selected_, index, raise, [this] { emit selectionChanged(selected_); });
}

void ListState::setSelectedIndex(int index) {
    Store(index, RaisesOnSet());
}

void ListState::userSelect(int index) {
    Store(index, true);
    emit changed();
}

void ListState::userClickItem(int index) {
    emit itemClick(index);
}

void ListState::userRequestContext(int index, double x, double y) {
    emit contextRequested(index, x, y);
}

void ListState::setReorderable(bool reorderable) {
    if (setIfChanged(reorderable_, reorderable)) {
        emit changed();
    }
}

void ListState::userDrop(int from, int to) {
    const QAbstractItemModel* rows = model();
    const int count = rows != nullptr ? rows->rowCount() : 0;
    // Without a model the count is 0, so every drop is refused. With three rows, only 0 to 2 are
    // valid on either side.
    if (!reorderable_ || from == to || from < 0 || to < 0 || from >= count || to >= count) {
        return;
    }
    // The rows are not moved here; whoever handles the signal has to reorder the model.
    emit itemDropped(from, to);
}

void ListState::SetRowPages(RowPages rows) {
    rows_ = std::move(rows);
    emit changed();
}

QObject* ListState::acquireRow() {
    // Each row callback may be empty and is tested before it is called; a missing acquire yields a
    // null row.
    QObject* row = rows_.acquire ? rows_.acquire() : nullptr;
    if (row != nullptr) {
        // The page keeps its rows: QML would take a parentless object handed to it as its own.
        QQmlEngine::setObjectOwnership(row, QQmlEngine::CppOwnership);
    }
    return row;
}

void ListState::showRow(QObject* row, int index) {
    if (rows_.show && row != nullptr) {
        rows_.show(row, index);
    }
}

void ListState::releaseRow(QObject* row) {
    if (rows_.release && row != nullptr) {
        rows_.release(row);
    }
}

// --- PopupHostState, FlyoutState ---

void PopupHostState::setIsOpen(bool open) {
    if (!setIfChanged(open_, open)) {
        return;
    }
    emit changed();
    // changed() goes out whenever the flag flips, but opened() and closed() only if setting from
    // code is meant to raise them.
    if (RaisesOnSet()) {
        if (open_) {
            emit opened();
        } else {
            emit closed();
        }
    }
}

void PopupHostState::setOffsets(double x, double y) {
    Set(x_, x);
    Set(y_, y);
}

PageBase* PopupHostState::page() const {
    return qobject_cast<PageBase*>(page_);
}

QObject* PopupHostState::pageObject() const {
    return page_;
}

void PopupHostState::setPage(PageBase* page) {
    if (page_ == page) {
        return;
    }
    // Follows the same order as ListState::setModel: the old page's watch is dropped before the
    // new page is stored.
    disconnect(pageGone_);
    page_ = page;
    if (page != nullptr) {
        pageGone_ = connect(page, &QObject::destroyed, this, [this] {
            page_ = nullptr;
            emit changed();
        });
    }
    emit changed();
}

// A close by the user raises closed() whatever RaisesOnSet() says, and a second close does
// nothing.
void PopupHostState::userClose() {
    if (open_) {
        open_ = false;
        emit changed();
        emit closed();
    }
}

void FlyoutState::setIsOpen(bool open) {
    if (open == open_) {
        return;
    }
    // opening() is emitted while the flyout still counts as closed, so handlers can prepare its
    // contents before changed() shows it. closed() comes after the flag has been cleared.
    if (open && RaisesOnSet()) {
        emit opening();
    }
    open_ = open;
    emit changed();
    if (!open && RaisesOnSet()) {
        emit closed();
    }
}

void FlyoutState::userOpen() {
    if (!open_) {
        // Keeps the order of setIsOpen, but the signal is unconditional because the user opened
        // it.
        emit opening();
        open_ = true;
        emit changed();
    }
}

void FlyoutState::userClose() {
    if (open_) {
        open_ = false;
        emit changed();
        emit closed();
    }
}

// --- MenuItemState, ColorPickerState, ContainerState ---

void MenuItemState::setText(const QString& text) {
    Set(text_, text);
}

void MenuItemState::setCheckable(bool on) {
    Set(checkable_, on);
}

void MenuItemState::setIsChecked(bool checked) {
    Set(checked_, checked);
}

void MenuItemState::userClick() {
    if (!enabled()) {
        return;
    }
    // The check mark flips before click() is emitted, so a handler that reads it sees the new
    // state: an unchecked item is already checked by then.
    if (checkable_) {
        checked_ = !checked_;
        emit changed();
    }
    emit click();
}

void ColorPickerState::Store(const QColor& color, bool raise) {
    // Copied before the store overwrites it, because the signal carries both the old and the new
    // colour.
    const QColor old = color_;
    if (!setIfChanged(color_, color)) {
        return;
    }
    emit changed();
    if (raise) {
        emit colorChanged(old, color_);
    }
}

void ColorPickerState::setColor(const QColor& color) {
    Store(color, RaisesOnSet());
}

void ColorPickerState::userSetColor(const QColor& color) {
    Store(color, true);
    emit changed();
}

void ContainerState::setMinHeight(double height) {
    Set(minHeight_, height);
}

void ContainerState::setIsLoaded(bool loaded) {
    Set(loaded_, loaded);
}

}  // namespace tamborelle::markup
