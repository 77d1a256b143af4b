// The named elements of a page as plain objects its controller owns: one state
// per element, named (objectName) as the element, carrying what the element
// shows (value, range, text, selection, visibility, size) and raising the
// element's events as signals. The page's QML binds one wrapper item to each
// state; the wrapper shows the state and forwards gestures through the user...
// calls, which always raise the event. Whether a set made by the controller
// raises the event too is each element's own policy (see ProgrammaticSets).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cmath>
#include <functional>
#include <utility>

#include "markup/SetIfChanged.h"

namespace tamborelle::markup {

class PageBase;

// What a set made by the page's own code does about the element's event.
enum class ProgrammaticSets {
    RaiseEvent,  // as a gesture would: the handler runs
    Quiet,       // the value changes; the handler does not run
};

// Base classes are named in full: Qt's QML type registrar finds a type's base
// (and so its inherited properties for qmllint) only by its full name.
class ElementState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ElementState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY changed)
    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    Q_PROPERTY(bool highlight READ highlight NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)

  public:
    explicit ElementState(const QString& name, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    // Declared sizes (0: the item's own); placement reads these, not the shown size.
    double width() const { return width_; }
    double height() const { return height_; }
    void setSize(double width, double height);
    // The highlight brush of the theme in place of the standard one.
    bool highlight() const { return highlight_; }
    void setHighlight(bool on);
    QColor foreground() const;

    ProgrammaticSets Policy() const { return policy_; }
    void SetPolicy(ProgrammaticSets policy) { policy_ = policy; }

  signals:
    // Any property changed (the wrappers' one notification).
    void changed();
    void loaded();
    void unloaded();

  protected:
    // Whether a set by the page's code raises the event.
    bool RaisesOnSet() const { return policy_ == ProgrammaticSets::RaiseEvent; }
    // Stores the element's value; when that changed it, notifies and, if
    // raise, raises the element's event.
    template <typename T, typename Event>
    void StoreAndRaise(T& field, T value, bool raise, Event event) {
        if (setIfChanged(field, std::move(value))) {
            emit changed();
            if (raise) {
                event();
            }
        }
    }
    // Stores a shown property; notifies when that changed it.
    template <typename T, typename U>
    void Set(T& field, U&& value) {
        if (setIfChanged(field, std::forward<U>(value))) {
            emit changed();
        }
    }

  private:
    bool enabled_ = true;
    bool visible_ = true;
    bool highlight_ = false;
    double width_ = 0.0;
    double height_ = 0.0;
    ProgrammaticSets policy_ = ProgrammaticSets::RaiseEvent;
};

// A value within a range (a slider, and the base of the number box).
class RangeState : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(RangeState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(double minimum READ minimum NOTIFY changed)
    Q_PROPERTY(double maximum READ maximum NOTIFY changed)
    Q_PROPERTY(double stepFrequency READ stepFrequency NOTIFY changed)

  public:
    using ElementState::ElementState;

    double value() const { return value_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    double stepFrequency() const { return step_; }
    // Clamped into the range; NaN only where the element allows it (number box).
    void setValue(double value);
    // A smaller maximum pulls the value in (raising the event by the policy).
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setStepFrequency(double step);
    Q_INVOKABLE void userSetValue(double value);
    // A drag of the element begins or ends (a release, or the press taken away).
    Q_INVOKABLE void userManipulationStarting() { emit manipulationStarting(); }
    Q_INVOKABLE void userManipulationCompleted() { emit manipulationCompleted(); }

  signals:
    void valueChanged(double oldValue, double newValue);
    void manipulationStarting();
    void manipulationCompleted();

  protected:
    virtual bool AllowsNaN() const { return false; }
    void Store(double value, bool raise);

  private:
    double value_ = 0.0;
    double minimum_ = 0.0;
    double maximum_ = 100.0;
    double step_ = 1.0;
};

class SliderState final : public tamborelle::markup::RangeState {
    Q_OBJECT
    QML_NAMED_ELEMENT(SliderState)
    QML_UNCREATABLE("element states belong to their page")
  public:
    using RangeState::RangeState;
};

// A number box: the value shows with the page's formatter; an emptied or
// unreadable box gives NaN, which the handler refuses by setting the stored value again.
class NumberBoxState final : public tamborelle::markup::RangeState {
    Q_OBJECT
    QML_NAMED_ELEMENT(NumberBoxState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int fractionDigits READ FractionDigits NOTIFY changed)
    Q_PROPERTY(double increment READ Increment NOTIFY changed)
  public:
    explicit NumberBoxState(const QString& name, QObject* parent = nullptr);
    QString text() const;
    int FractionDigits() const { return fractionDigits_; }
    void SetFractionDigits(int digits);
    double Increment() const { return increment_; }
    void SetIncrement(double increment) { Set(increment_, increment); }
    // What the user typed (in the interface's locale).
    Q_INVOKABLE void userSetText(const QString& text);

  protected:
    bool AllowsNaN() const override { return true; }

  private:
    int fractionDigits_ = 2;
    double increment_ = 0.01;
};

// An element that is on or off: the base of the switch and the check box.
class TwoStateElement : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(TwoStateElement)
    QML_UNCREATABLE("element states belong to their page")
  public:
    using ElementState::ElementState;
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    Q_INVOKABLE void userSetChecked(bool checked);
  signals:
    void toggled(bool checked);

  private:
    void Store(bool checked, bool raise);
    bool checked_ = false;
};

class ToggleSwitchState final : public tamborelle::markup::TwoStateElement {
    Q_OBJECT
    QML_NAMED_ELEMENT(ToggleSwitchState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(QString onContent READ onContent NOTIFY changed)
    Q_PROPERTY(QString offContent READ offContent NOTIFY changed)
  public:
    using TwoStateElement::TwoStateElement;
    bool isOn() const { return checked(); }
    void setIsOn(bool on) { setChecked(on); }
    QString onContent() const { return onContent_; }
    QString offContent() const { return offContent_; }
    void setContents(const QString& on, const QString& off);

  private:
    QString onContent_;
    QString offContent_;
};

class CheckBoxState final : public tamborelle::markup::TwoStateElement {
    Q_OBJECT
    QML_NAMED_ELEMENT(CheckBoxState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(bool isChecked READ isChecked NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)
  public:
    using TwoStateElement::TwoStateElement;
    bool isChecked() const { return checked(); }
    void setIsChecked(bool checked) { setChecked(checked); }
    QString content() const { return content_; }
    void setContent(const QString& content) { Set(content_, content); }

  private:
    QString content_;
};

class ComboBoxState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(ComboBoxState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QStringList items READ items NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QList<int> hiddenItems READ hiddenItems NOTIFY changed)
  public:
    using ElementState::ElementState;
    QStringList items() const { return items_; }
    // Keeps the selection where it still exists, else none (-1). New items
    // are all shown.
    void setItems(const QStringList& items);
    // A collapsed item is left out of the drop-down; it may still be the
    // selection (set from the stored value).
    void setItemVisible(int index, bool visible);
    bool itemVisible(int index) const { return !hidden_.contains(index); }
    // The collapsed items, in ascending order.
    QList<int> hiddenItems() const { return hidden_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    Q_INVOKABLE void userSelect(int index);
    Q_INVOKABLE void userCloseDropDown();
  signals:
    void selectionChanged(int index);
    void dropDownClosed();

  private:
    void Store(int index, bool raise);
    QStringList items_;
    QList<int> hidden_;
    int selected_ = -1;
};

class ButtonState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(ButtonState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QString content READ content NOTIFY changed)
  public:
    using ElementState::ElementState;
    QString content() const { return content_; }
    void setContent(const QString& content);
    Q_INVOKABLE void userClick();
  signals:
    void click();

  private:
    QString content_;
};

class TextState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(TextState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QString text READ text NOTIFY changed)
  public:
    using ElementState::ElementState;
    QString text() const { return text_; }
    void setText(const QString& text);

  private:
    QString text_;
};

class TextBoxState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(TextBoxState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QString text READ text NOTIFY changed)
  public:
    using ElementState::ElementState;
    QString text() const { return text_; }
    void setText(const QString& text);
    Q_INVOKABLE void userSetText(const QString& text);
    // The box lost the keyboard focus (or its text was confirmed with Enter).
    Q_INVOKABLE void userLostFocus() { emit lostFocus(); }
  signals:
    void textChanged(const QString& text);
    void lostFocus();

  private:
    void Store(const QString& text, bool raise);
    QString text_;
};

class ImageState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(ImageState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
  public:
    using ElementState::ElementState;
    QUrl source() const { return source_; }
    void setSource(const QUrl& source);

  private:
    QUrl source_;
};

// A list or grid over a model (an ObservableVector); the model is not owned.
class ListState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(ListState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QAbstractItemModel* model READ model NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool hasRowPages READ hasRowPages NOTIFY changed)
    Q_PROPERTY(bool reorderable READ reorderable NOTIFY changed)
  public:
    using ElementState::ElementState;
    QAbstractItemModel* model() const;
    void setModel(QAbstractItemModel* model);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    Q_INVOKABLE void userSelect(int index);
    Q_INVOKABLE void userClickItem(int index);

    // Rows that are pages of their own: each row of the list asks the page's
    // code for a row page (acquire), has it show the model row at an index
    // (show: again whenever the row's item changes) and hands it back when
    // the row goes (release), so the page may keep and reuse its row pages.
    struct RowPages {
        std::function<QObject*()> acquire;
        std::function<void(QObject*, int)> show;
        std::function<void(QObject*)> release;
    };
    void SetRowPages(RowPages rows);
    bool hasRowPages() const { return static_cast<bool>(rows_.acquire); }
    Q_INVOKABLE QObject* acquireRow();
    Q_INVOKABLE void showRow(QObject* row, int index);
    Q_INVOKABLE void releaseRow(QObject* row);

    // Rows the user may drag to another place. A row dropped on another row
    // is the list's drop (itemDropped: the row at `from` belongs at `to`; the
    // model's owner moves it); a drop on its own place or outside the rows
    // is not the list's and raises nothing.
    bool reorderable() const { return reorderable_; }
    void setReorderable(bool reorderable);
    Q_INVOKABLE void userDrop(int from, int to);
    // A context menu asked for on an item (a right click, or the menu key:
    // at -1, -1), at that point of the list's parent.
    Q_INVOKABLE void userRequestContext(int index, double x, double y);
  signals:
    void selectionChanged(int index);
    void itemClick(int index);
    void itemDropped(int from, int to);
    void contextRequested(int index, double x, double y);

  private:
    void Store(int index, bool raise);
    QObject* model_ = nullptr;  // a QPointer's worth: cleared when the model goes
    QMetaObject::Connection modelGone_;
    int selected_ = -1;
    RowPages rows_;
    bool reorderable_ = false;
};

// A popup that hosts another page: open or closed, placed by offsets from the
// window's top left. While it is open its page's content is loaded.
class PopupHostState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(PopupHostState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(double horizontalOffset READ horizontalOffset NOTIFY changed)
    Q_PROPERTY(double verticalOffset READ verticalOffset NOTIFY changed)
    Q_PROPERTY(QObject* page READ pageObject NOTIFY changed)
    Q_PROPERTY(bool lightDismiss READ lightDismiss NOTIFY changed)
  public:
    using ElementState::ElementState;
    bool isOpen() const { return open_; }
    void setIsOpen(bool open);
    // Whether a press outside the popup closes it (the default); one that
    // stays while the canvas is worked on says no.
    bool lightDismiss() const { return lightDismiss_; }
    void setLightDismiss(bool on) { Set(lightDismiss_, on); }
    double horizontalOffset() const { return x_; }
    double verticalOffset() const { return y_; }
    void setOffsets(double x, double y);
    PageBase* page() const;
    QObject* pageObject() const;
    void setPage(PageBase* page);
    // Light dismiss or Escape.
    Q_INVOKABLE void userClose();
  signals:
    void opened();
    void closed();

  private:
    bool open_ = false;
    bool lightDismiss_ = true;
    double x_ = 0.0;
    double y_ = 0.0;
    QObject* page_ = nullptr;
    QMetaObject::Connection pageGone_;
};

class FlyoutState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(FlyoutState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
  public:
    using ElementState::ElementState;
    bool isOpen() const { return open_; }
    // Opening raises opening first (the handler may fill the flyout).
    void setIsOpen(bool open);
    Q_INVOKABLE void userOpen();
    Q_INVOKABLE void userClose();
  signals:
    void opening();
    void closed();

  private:
    bool open_ = false;
};

class MenuItemState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuItemState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool checkable READ checkable NOTIFY changed)
    Q_PROPERTY(bool isChecked READ isChecked NOTIFY changed)
  public:
    using ElementState::ElementState;
    QString text() const { return text_; }
    void setText(const QString& text);
    bool checkable() const { return checkable_; }
    void setCheckable(bool on);
    bool isChecked() const { return checked_; }
    void setIsChecked(bool checked);
    Q_INVOKABLE void userClick();
  signals:
    void click();

  private:
    QString text_;
    bool checkable_ = false;
    bool checked_ = false;
};

class ColorPickerState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorPickerState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(QColor color READ color NOTIFY changed)
  public:
    using ElementState::ElementState;
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    Q_INVOKABLE void userSetColor(const QColor& color);
  signals:
    void colorChanged(const QColor& oldColor, const QColor& newColor);

  private:
    void Store(const QColor& color, bool raise);
    QColor color_{Qt::white};
};

// A panel: visibility and declared sizes (minimum height beside them);
// isLoaded: whether its deferred content exists at all (a Loader's active).
class ContainerState final : public tamborelle::markup::ElementState {
    Q_OBJECT
    QML_NAMED_ELEMENT(ContainerState)
    QML_UNCREATABLE("element states belong to their page")
    Q_PROPERTY(double minHeight READ minHeight NOTIFY changed)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
  public:
    using ElementState::ElementState;
    double minHeight() const { return minHeight_; }
    void setMinHeight(double height);
    bool isLoaded() const { return loaded_; }
    void setIsLoaded(bool loaded);

  private:
    double minHeight_ = 0.0;
    bool loaded_ = true;
};

}  // namespace tamborelle::markup
