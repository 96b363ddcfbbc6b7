import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// The search box above a list: a search icon, the text, and a clear button while there is text.
// Properties: text (the screen owns it), hint, edited(text) on every edit, and edited("") after
// the clear button), fieldName (the text field's objectName).
Rectangle {
    id: search
    objectName: "ws-search-field"
    property alias text: input.text
    property string hint
    signal edited(string text)
    property alias fieldName: input.objectName
    readonly property alias input: input
    implicitWidth: 280
    implicitHeight: 42
    radius: 11
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider

    WsIcon {
        id: glass
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 16
        color: AppColors.textSecondary
    }
    TextField {
        id: input
        objectName: "ws-search-input"
        x: glass.x + glass.width + 10
        width: (clearButton.visible ? clearButton.x - 6 : search.width - 14) - x
        anchors.verticalCenter: parent.verticalCenter
        font.family: "Inter"
        font.pixelSize: 13.5 * AppTypography.scale
        color: AppColors.textPrimary
        placeholderText: search.hint
        placeholderTextColor: AppColors.textSecondary
        padding: 0
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        background: null
        onTextEdited: search.edited(text)
    }
    WsInkSurface {
        id: clearButton
        objectName: "ws-search-clear"
        visible: input.text !== ""
        x: search.width - 14 - width + 2
        anchors.verticalCenter: parent.verticalCenter
        width: 19
        height: 19
        radius: 999
        onClicked: {
            input.clear()
            search.edited("")
        }
        WsIcon { anchors.centerIn: parent; name: "close"; size: 15; color: AppColors.textSecondary }
    }
    WsFocusRing { control: input }
}
