import QtQuick
import Velmora.Onboarding

// The sample card of one tour page, by its key.
Loader {
    id: view
    property string card
    width: parent ? parent.width : 320
    height: item ? (item as Item).height : 0
    readonly property var cards: ({
        "sync": syncCard, "modules": modulesCard, "ask": askCard, "cashFlow": cashFlowCard,
        "writeToTally": writeCard, "gstPortal": gstCard, "privacy": privacyCard
    })
    sourceComponent: cards[card] ?? null
    onLoaded: item.width = Qt.binding(() => view.width)

    Component { id: syncCard; MobTourSyncCard {} }
    Component { id: modulesCard; MobTourModulesCard {} }
    Component { id: askCard; MobTourAskCard {} }
    Component { id: cashFlowCard; MobTourCashFlowCard {} }
    Component { id: writeCard; MobTourWriteCard {} }
    Component { id: gstCard; MobTourGstCard {} }
    Component { id: privacyCard; MobTourPrivacyCard {} }
}
