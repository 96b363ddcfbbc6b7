import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The "About this answer" note: its title, its text scrolling when long, and "Close". Answers once, as it closes.
//   title, text.
Dialog {
    id: note
    objectName: "itemAnswerNote"
    property string text
    signal answered()
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 480)
    padding: 20
    onClosed: answered()
    background: Rectangle { radius: 14; color: AppColors.card; border.color: AppColors.border }
    header: VText {
        objectName: "itemAnswerNoteTitle"
        leftPadding: 20; rightPadding: 20; topPadding: 18
        width: note.width
        readonly property var style: AppTypography.reportTitle(AppTypography.context)
        text: note.title
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }
    contentItem: Flickable {
        implicitHeight: Math.min(body.implicitHeight, (note.parent ? note.parent.height : 600) * 0.6)
        contentHeight: body.implicitHeight
        clip: true
        VText {
            id: body
            objectName: "itemAnswerNoteText"
            width: parent.width
            readonly property var style: AppTypography.reportBody(AppTypography.context)
            text: note.text
            font: style.font; color: style.color; wrapMode: Text.Wrap
        }
    }
    footer: Item {
        implicitHeight: close.implicitHeight + 16
        OnbTextAction {
            id: close
            objectName: "itemAnswerNoteClose"
            anchors.right: parent.right
            anchors.rightMargin: 16
            label: "Close"
            onTapped: note.close()
        }
    }
}
