// A page for trying the page machinery in the running program (shown only
// when TAMBORELLE_SAMPLE_PAGE is set): one stored value shown by a slider and
// a number box kept in step, a summary text bound to the page, the values
// stored so far in a list, and a button that puts the value back to its start.
// Each value the page stores is announced by valueStored.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "markup/ElementStates.h"
#include "markup/ObservableVector.h"
#include "markup/PageBase.h"
#include "markup/PageBindings.h"

namespace tamborelle::pages {

// Not final: QML's registration derives from a page type with a default constructor.
// Its base is named in full, as Qt's QML type registrar needs.
class SamplePage : public tamborelle::markup::PageBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(SamplePage)
    QML_UNCREATABLE("pages are made by their hosts")
    Q_PROPERTY(tamborelle::markup::SliderState* ValueSlider READ ValueSlider NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::NumberBoxState* ValueBox READ ValueBox NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::TextState* ValueText READ ValueText NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ButtonState* ResetButton READ ResetButton NOTIFY elementsChanged)
    Q_PROPERTY(tamborelle::markup::ListState* History READ History NOTIFY elementsChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QAbstractItemModel* history READ history CONSTANT)

  public:
    static constexpr double kStartValue = 50.0;
    enum Connection { kValueSlider = 2, kValueBox, kValueText, kResetButton, kHistory };

    explicit SamplePage(QObject* parent = nullptr);

    markup::SliderState* ValueSlider() const { return Named<markup::SliderState>(kValueSlider); }
    markup::NumberBoxState* ValueBox() const { return Named<markup::NumberBoxState>(kValueBox); }
    markup::TextState* ValueText() const { return Named<markup::TextState>(kValueText); }
    markup::ButtonState* ResetButton() const { return Named<markup::ButtonState>(kResetButton); }
    markup::ListState* History() const { return Named<markup::ListState>(kHistory); }

    double StoredValue() const { return value_; }
    // The engine side changed the value (the page shows it when loaded next).
    void SetStoredValue(double value);
    QString summary() const;
    QAbstractItemModel* history() { return &history_; }
    const markup::ObservableVector<QString>& HistoryItems() const { return history_; }

    markup::PageBindings* GetBindingConnector(int connectionId, QObject* target) override;

  signals:
    void valueStored(const QString& element, double value);
    void summaryChanged();

  protected:
    void OnLoaded() override;

  private:
    void ValueSlider_ValueChanged(double newValue);
    void ValueBox_ValueChanged(double newValue);
    void ResetButton_Click();
    void Store(const QString& element, double value);

    double value_ = kStartValue;
    markup::ObservableVector<QString> history_;
    markup::PageBindings* bindings_ = nullptr;
};

}  // namespace tamborelle::pages
