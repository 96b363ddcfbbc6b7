pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The wizard's modal search list: a title, a search box and the rows that match. Answers with the tapped row's
// position, or -1 when closed without a choice.
Popup {
    id: sheet
    objectName: "wizardSearchSheet"
    property WizardSearchSheet model
    property bool answeredOnce: false
    signal answered(int index)
    readonly property real s: AppTypography.scale
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(560, parent ? parent.width - 32 : 560)
    height: Math.min(520, parent ? parent.height - 32 : 520)
    anchors.centerIn: parent
    padding: 16
    background: Rectangle { color: AppColors.surface; radius: 12; border.color: AppColors.line }

    function choose(index) {
        if (answeredOnce) return
        answeredOnce = true
        answered(index)
        close()
    }
    onClosed: choose(-1)
    onOpened: search.forceActiveFocus()

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        spacing: 12
        VText {
            objectName: "wizardSheetTitle"
            text: sheet.model ? sheet.model.title : ""
            font.pixelSize: 16 * sheet.s
            font.weight: Font.DemiBold
        }
        Rectangle {
            width: parent.width
            height: Math.max(38, search.implicitHeight + 8)
            radius: 8
            color: AppColors.background
            border.color: AppColors.line
            Row {
                anchors.fill: parent
                anchors.leftMargin: 10
                spacing: 8
                VText { anchors.verticalCenter: parent.verticalCenter; text: "\u2315"; color: AppColors.mutedText; font.pixelSize: 14 * sheet.s }
                TextField {
                    id: search
                    objectName: "wizardSheetSearch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40
                    placeholderText: "Search…"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    background: null
                    color: AppColors.textPrimary
                    placeholderTextColor: AppColors.mutedText
                    font.pixelSize: 13 * sheet.s
                    text: sheet.model ? sheet.model.query : ""
                    onTextEdited: if (sheet.model) sheet.model.query = text
                }
            }
        }
        Item {
            width: parent.width
            height: sheet.availableHeight - y
            VText {
                objectName: "wizardSheetEmpty"
                visible: sheet.model !== null && sheet.model.emptyText !== ""
                anchors.centerIn: parent
                text: sheet.model ? sheet.model.emptyText : ""
                color: AppColors.mutedText
                font.pixelSize: 13 * sheet.s
            }
            ListView {
                objectName: "wizardSheetList"
                anchors.fill: parent
                clip: true
                model: sheet.model ? sheet.model.rows : null
                delegate: ItemDelegate {
                    id: itemDelegateDelegate
                    objectName: "wizardSheetRow"
                    required property var model
                    property string label: model.label
                    width: ListView.view.width
                    height: 48
                    onClicked: sheet.choose(model.itemIndex)
                    background: Rectangle { color: itemDelegateDelegate.hovered || itemDelegateDelegate.visualFocus ? AppColors.pillBg : "transparent"; radius: 6 }
                    contentItem: Column {
                        anchors.verticalCenter: parent.verticalCenter
                        VText { width: parent.width; elide: Text.ElideRight; text: itemDelegateDelegate.model.label; font.pixelSize: 13 * sheet.s }
                        VText {
                            visible: itemDelegateDelegate.model.subtitle !== ""
                            width: parent.width
                            elide: Text.ElideRight
                            text: itemDelegateDelegate.model.subtitle
                            color: AppColors.textSecondary
                            font.pixelSize: 11 * sheet.s
                        }
                    }
                }
            }
        }
    }
}
