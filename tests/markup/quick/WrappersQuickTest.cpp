// The wrappers on the offscreen platform (QtQuickTest): real gestures reach
// the states, and a value the page refuses snaps back on screen. The states
// and the refusing page handlers are made here and handed to the QML tests.
#include <QCoreApplication>
#include <QEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <cmath>

#include <QColor>
#include <QImage>
#include <atomic>

#include "markup/ElementStates.h"
#include "markup/EngineImageProvider.h"
#include "markup/PageContent.h"
#include "markup/TypeRegistry.h"

namespace {

std::atomic<int> imageRequests{0};

// What the controls' tests ask of C++: the registry's rows Qt should know, and
// how often the engine's image source was asked.
class Probe final : public QObject {
    Q_OBJECT
  public:
    Q_INVOKABLE int imageRequests() const { return ::imageRequests.load(); }
    // {module, name, row} of each row that names a QML element.
    Q_INVOKABLE QVariantList qmlRows() const {
        QVariantList rows;
        for (const auto& row : tamborelle::markup::XamlTypeRecords()) {
            if (!row.qmlName.empty()) {
                rows.append(QVariantMap{{QStringLiteral("module"), Text(row.qmlModule)},
                                        {QStringLiteral("name"), Text(row.qmlName)},
                                        {QStringLiteral("row"), Text(row.fullName)}});
            }
        }
        return rows;
    }

  private:
    static QString Text(std::u16string_view text) {
        return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    }
};

class Setup final : public QObject {
    Q_OBJECT
  public slots:
    // After the last test file's window and engine are gone: what Qt left to be
    // deleted on a later turn of the event loop (the rows a delegate model made
    // for a list, a Loader's item) is deleted now, as the program's event loop
    // would have; no later turn comes.
    void cleanupTestCase() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        tamborelle::markup::RegisterQmlTypes(*engine);
        // Thumbnails of kind "swatch": a picture of the colour named by the id.
        tamborelle::markup::EngineImageProvider::SetSource(QStringLiteral("swatch"),
                                                           [](const QString& id, const QSize&) {
                                                               ++imageRequests;
                                                               QImage image(8, 8, QImage::Format_ARGB32);
                                                               image.fill(QColor(u'#' + id));
                                                               return image;
                                                           });
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), &probe_);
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
        // A box whose range starts above 0: made, it must hand nothing back.
        rangedBox_.setMaximum(100.0);
        rangedBox_.setMinimum(0.01);
        rangedBox_.setValue(1.0);
        engine->rootContext()->setContextProperty(QStringLiteral("rangedBox"), &rangedBox_);
        engine->rootContext()->setContextProperty(QStringLiteral("cappedSlider"), &slider_);
        engine->rootContext()->setContextProperty(QStringLiteral("storedBox"), &box_);
        engine->rootContext()->setContextProperty(QStringLiteral("plainToggle"), &toggle_);
        combo_.setItems({QStringLiteral("Round"), QStringLiteral("Flat"), QStringLiteral("Fan")});
        combo_.setSelectedIndex(0);
        engine->rootContext()->setContextProperty(QStringLiteral("shapeCombo"), &combo_);
        // The same items with the middle one collapsed.
        collapsedCombo_.setItems({QStringLiteral("Round"), QStringLiteral("Flat"), QStringLiteral("Fan")});
        collapsedCombo_.setItemVisible(1, false);
        engine->rootContext()->setContextProperty(QStringLiteral("collapsedCombo"), &collapsedCombo_);
    }

  private:
    Probe probe_;
    tamborelle::markup::SliderState slider_{QStringLiteral("CappedSlider")};
    tamborelle::markup::NumberBoxState box_{QStringLiteral("StoredBox")};
    tamborelle::markup::NumberBoxState rangedBox_{QStringLiteral("RangedBox")};
    tamborelle::markup::ToggleSwitchState toggle_{QStringLiteral("PlainToggle")};
    tamborelle::markup::ComboBoxState combo_{QStringLiteral("ShapeCombo")};
    tamborelle::markup::ComboBoxState collapsedCombo_{QStringLiteral("CollapsedCombo")};
};

}  // namespace

QUICK_TEST_MAIN_WITH_SETUP(markup_wrappers, Setup)

#include "WrappersQuickTest.moc"
