pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.DesktopWidgets
import Velmora.Gst

// "Questions only you can settle": every case the engine will not decide, each with its answer controls.
Dialog {
    id: dialog
    objectName: "bvp-decisions-dialog"
    required property GstBooksMatchScreenState screen
    readonly property GstBvpRowsView rows: GstBvpRowsView { screen: dialog.screen }
    signal answered()
    readonly property real s: AppTypography.scale
    title: "Questions only you can settle"
    modal: true
    anchors.centerIn: parent
    width: Math.min(720, (parent ? parent.width : 720) - 24)
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 48)
    onClosed: answered()
    background: Rectangle { color: dialog.rows.panelColor(); radius: 10; border.color: dialog.rows.borderColor() }
    header: VText { text: dialog.title; padding: 16; font.bold: true; font.pixelSize: 17 * dialog.s; color: dialog.rows.ink(1) }
    footer: Item {
        implicitHeight: close.implicitHeight + 16
        VButton { id: close; objectName: "bvp-decisions-close"; role: VButton.Secondary; look: DLooks.ghost; anchors.right: parent.right; anchors.rightMargin: 16; text: "Close"; onTapped: dialog.close() }
    }
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        Column {
            id: body
            width: parent.width
            spacing: 14
            VText {
                width: parent.width; wrapMode: Text.Wrap; color: dialog.rows.ink(2); font.pixelSize: 12.5 * dialog.s
                text: "The engine found something that fits and would not choose between the readings. Nothing here is matched and nothing here is an accusation: answering changes no number on this screen or in the export, and your answer is recorded as yours, never folded into the engine's own total."
            }
            Repeater {
                model: dialog.rows.cases
                delegate: Column {
                    id: item
                    required property string title
                    required property string candidateId
                    required property string portalLine
                    required property string restated
                    required property string evidence
                    required property var vouchers
                    required property string refusal
                    required property string yesLabel
                    required property string noLabel
                    required property bool yesSelected
                    required property bool noSelected
                    required property bool showClear
                    required property string answeredBy
                    required property string staleNote
                    required property int index
                    width: body.width
                    spacing: 4
                    Item {
                        width: parent.width; height: caseTitle.implicitHeight
                        VText { id: caseTitle; width: parent.width - id.implicitWidth - 8; wrapMode: Text.Wrap; text: item.title; font.bold: true; color: dialog.rows.ink(1); font.pixelSize: 13.5 * dialog.s }
                        VText { id: id; anchors.right: parent.right; text: item.candidateId; color: dialog.rows.ink(2); font.pixelSize: 11 * dialog.s }
                    }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: item.portalLine; color: dialog.rows.ink(1); font.pixelSize: 12.5 * dialog.s }
                    VText { visible: item.restated !== ""; width: parent.width; wrapMode: Text.Wrap; text: item.restated; color: dialog.rows.ink(1); font.pixelSize: 12.5 * dialog.s }
                    Rectangle {
                        visible: item.evidence !== ""
                        width: parent.width; height: visible ? evidenceText.implicitHeight + 12 : 0; radius: 6
                        color: dialog.rows.ground(7)
                        VText { id: evidenceText; x: 8; y: 6; width: parent.width - 16; wrapMode: Text.Wrap; text: item.evidence; color: dialog.rows.inkOnGround(1); font.pixelSize: 12 * dialog.s }
                    }
                    Repeater {
                        model: item.vouchers
                        delegate: VText { required property string modelData; width: item.width; wrapMode: Text.Wrap; text: modelData; color: dialog.rows.ink(1); font.pixelSize: 12.5 * dialog.s }
                    }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: item.refusal; font.italic: true; color: dialog.rows.ink(2); font.pixelSize: 11.5 * dialog.s }
                    Flow {
                        width: parent.width
                        spacing: 8
                        // The answer given is drawn filled, the other outlined.
                        VButton { objectName: "bvp-case-yes-" + item.index; readonly property bool checked: item.yesSelected; role: checked ? VButton.Primary : VButton.Secondary; look: checked ? DLooks.primary : DLooks.ghost; text: item.yesLabel; onTapped: dialog.rows.answer(item.index, "accepted") }
                        VButton { objectName: "bvp-case-no-" + item.index; readonly property bool checked: item.noSelected; role: checked ? VButton.Primary : VButton.Secondary; look: checked ? DLooks.primary : DLooks.ghost; text: item.noLabel; onTapped: dialog.rows.answer(item.index, "rejected") }
                        VButton { objectName: "bvp-case-clear-" + item.index; role: VButton.Text; look: GstLooks.link; visible: item.showClear; text: "Clear"; onTapped: dialog.rows.answer(item.index, "pending") }
                        VText { visible: item.answeredBy !== ""; text: item.answeredBy; color: dialog.rows.ink(2); font.pixelSize: 11.5 * dialog.s }
                        VText { visible: item.staleNote !== ""; text: item.staleNote; color: dialog.rows.ink(5); font.pixelSize: 11.5 * dialog.s }
                    }
                }
            }
            VText { visible: dialog.rows.papersError !== ""; width: parent.width; wrapMode: Text.Wrap; text: dialog.rows.papersError; color: dialog.rows.ink(5); font.pixelSize: 12.5 * dialog.s }
            VText { visible: dialog.rows.answerError !== ""; width: parent.width; wrapMode: Text.Wrap; text: dialog.rows.answerError; color: dialog.rows.ink(4); font.pixelSize: 12.5 * dialog.s }
        }
    }
}
