import QtQuick
import Velmora
import Velmora.Report
import Velmora.Home
import Velmora.Final.AiAskSearch

// The assistant's search fallback: a question no ready answer matched, searched for in the books.
FocusScope {
    id: page
    objectName: "aiAskSearchPage"
    property string companyGuid: ""
    property string companyName: ""
    property string fromYmd: ""
    property string toYmd: ""
    property string question: ""
    property var call: undefined
    property alias pageState: pageState
    focus: true

    AiAskSearchPageState {
        id: pageState
        question: page.question
        fromYmd: page.fromYmd
        toYmd: page.toYmd
        call: page.call
    }

    Keys.onEscapePressed: (event) => { event.accepted = true; Navigator.back() }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))) {
            event.accepted = true
            Navigator.back()
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: Navigator.back()
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.page
    }

    PageBar {
        id: bar
        width: parent.width
        title: "Search your books"
    }

    OnbCard {
        id: card
        x: 16
        y: bar.height + 12
        width: parent.width - 32
        StyledText {
            objectName: "ai-ask-search-message"
            width: parent.width
            role: "caption"
            wrapMode: Text.Wrap
            text: pageState.message
        }
    }

    NewHomeSearch {
        id: search
        objectName: "aiAskSearchView"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: card.bottom
        anchors.topMargin: 4
        companyGuid: page.companyGuid
        companyName: page.companyName
        fromDate: pageState.fromTime
        toDate: pageState.toTime
        initialQuery: pageState.initialQuery
        Component.onCompleted: pageState.attach(search.viewState)
    }
}
