// The wrappers on the offscreen platform (QtQuickTest): real gestures reach
// the states, and a value the page refuses snaps back on screen. The states
// and the refusing page handlers are made here and handed to the QML tests.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <cmath>

#include "markup/ElementStates.h"
#include "markup/PageContent.h"

namespace {

class Setup final : public QObject {
    Q_OBJECT
  public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        tamborelle::markup::RegisterQmlTypes(*engine);
        // A page that keeps the slider at 30 or below and puts an emptied box back to its stored value.
        slider_.setMaximum(100.0);
        slider_.setValue(10.0);
        connect(&slider_, &tamborelle::markup::SliderState::valueChanged, this, [this](double, double v) {
            if (v > 30.0) {
                slider_.setValue(30.0);
            }
        });
        box_.SetPolicy(tamborelle::markup::ProgrammaticSets::Quiet);
        box_.setValue(12.344);
        connect(&box_, &tamborelle::markup::NumberBoxState::valueChanged, this, [this](double, double v) {
            if (std::isnan(v)) {
                box_.setValue(12.344);
            }
        });
        engine->rootContext()->setContextProperty(QStringLiteral("cappedSlider"), &slider_);
        engine->rootContext()->setContextProperty(QStringLiteral("storedBox"), &box_);
        engine->rootContext()->setContextProperty(QStringLiteral("plainToggle"), &toggle_);
        combo_.setItems({QStringLiteral("Round"), QStringLiteral("Flat"), QStringLiteral("Fan")});
        combo_.setSelectedIndex(0);
        engine->rootContext()->setContextProperty(QStringLiteral("shapeCombo"), &combo_);
    }

  private:
    tamborelle::markup::SliderState slider_{QStringLiteral("CappedSlider")};
    tamborelle::markup::NumberBoxState box_{QStringLiteral("StoredBox")};
    tamborelle::markup::ToggleSwitchState toggle_{QStringLiteral("PlainToggle")};
    tamborelle::markup::ComboBoxState combo_{QStringLiteral("ShapeCombo")};
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(markup_wrappers, Setup)

#include "WrappersQuickTest.moc"
