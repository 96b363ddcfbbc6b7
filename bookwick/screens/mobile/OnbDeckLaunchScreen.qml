import QtQuick
import Velmora
import Velmora.Report

// A company's first-insight decks as a full page: Back leaves, Skip and the last deck's pill finish.
Item {
    id: screen
    objectName: "onbDeckLaunchScreen"
    property QtObject repository: null
    property string companyGuid
    property string companyName
    property string finishLabel

    OnbHomeScreen {
        objectName: "onbDeckLaunchHome"
        anchors.fill: parent
        repository: screen.repository
        companyGuid: screen.companyGuid
        companyName: screen.companyName
        hasBack: true
        hasFinish: true
        finishLabel: screen.finishLabel
        showNextBar: true
        onBackRequested: Navigator.pop()
        onFinishRequested: Navigator.pop(true)
    }
}
