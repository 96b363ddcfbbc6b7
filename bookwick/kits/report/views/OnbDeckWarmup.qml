import QtQuick
import Velmora
import Velmora.Report

// Builds a company's default decks out of sight so their reads can start before the decks are shown;
// done, it is an empty box of no size.
Item {
    id: root
    property QtObject repository: null
    property string companyGuid
    readonly property alias warmState: st
    visible: false
    width: 0
    height: 0
    OnbDeckWarmupState {
        id: st
        repository: root.repository
        companyGuid: root.companyGuid
    }
    Component.onCompleted: st.start()
    Repeater {
        model: st.decks
        delegate: Item {
            id: itemDelegate
            required property var model
            width: 0
            height: 0
            ScreenSlot {
                anchors.fill: parent
                screenId: itemDelegate.model.screenId
                screenProperties: itemDelegate.model.properties
            }
        }
    }
}
