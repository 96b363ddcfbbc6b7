import QtQuick

// A deck for the tests: once built it reads through the deck read cache under its own key.
Rectangle {
    property string companyGuid
    property QtObject repository
    property string side
    property QtObject screenState: QtObject { property string deck }
    color: "#eef2f7"
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: parent.screenState.deck
    }
    Component.onCompleted: testDecks.read(screenState.deck, companyGuid, repository)
}
