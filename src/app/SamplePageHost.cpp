/*
 * Builds the sample page and its popup host when the environment switch asks for them, and hands
 * the host to the markup as a context property. One plain QObject owns both, so destroying this
 * object removes them together.
 */
#include "app/SamplePageHost.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <cstdio>

#include "markup/ElementStates.h"
#include "pages/sample/SamplePage.h"

namespace tamborelle {

bool SamplePageHost::Asked() {
    // Unset, non-numeric and "0" values all read as 0, so the page stays off.
    return qEnvironmentVariableIntValue("TAMBORELLE_SAMPLE_PAGE") != 0;
}

SamplePageHost::SamplePageHost(QQmlApplicationEngine& engine) {
    markup::PopupHostState* host = nullptr;
    if (Asked()) {
        owner_ = std::make_unique<QObject>();
        auto* page = new pages::SamplePage(owner_.get());
        host = new markup::PopupHostState(QStringLiteral("SamplePageHost"), owner_.get());
        host->setOffsets(40.0, 40.0);
        host->setPage(page);
        host->setIsOpen(true);
        QObject::connect(page, &pages::SamplePage::valueStored, [](const QString& element, double value) {
            std::fprintf(stderr, "sample page: %s %.2f\n", qPrintable(element), value);
            std::fflush(stderr);
        });
    }
    // Set in both cases, so markup that names sampleHost finds null and not an undefined name.
    engine.rootContext()->setContextProperty(QStringLiteral("sampleHost"), host);
}

SamplePageHost::~SamplePageHost() = default;

}  // namespace tamborelle
