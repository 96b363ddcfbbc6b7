import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// A message box of the set-up pages in the colours of its tone: the tone's icon, the text filling the
// width and, when given, a link at the end of the same row.
//   text; tone (OnbTone.Error, OnbTone.Warning, OnbTone.Success); link (an OnbLink, optional).
Rectangle {
    id: notice
    objectName: "onbNotice"
    property string text: ""
    property int tone: OnbTone.Error
    property alias link: linkSlot.data
    readonly property var look: Onb.tone(tone)
    readonly property bool hasLink: linkSlot.children.length > 0
    readonly property real rowHeight: Math.max(15, noticeText.height, linkSlot.height)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 26 + 15 + 10 + noticeText.implicitWidth + (hasLink ? 8 + linkSlot.width : 0)
    implicitHeight: rowHeight + 22
    radius: 11
    color: look.fill
    border.width: 1
    border.color: look.border

    WsIcon {
        objectName: "onbNoticeIcon"
        x: 13
        y: 11 + (notice.rowHeight - height) / 2
        name: notice.look.icon
        size: 15
        color: notice.look.ink
    }
    OnbText {
        id: noticeText
        objectName: "onbNoticeText"
        x: 13 + 15 + 10
        y: 11 + (notice.rowHeight - height) / 2
        width: Math.max(0, notice.width - x - 13 - (notice.hasLink ? 8 + linkSlot.width : 0))
        text: notice.text
        textStyle: AppTypography.text(12.5, { color: notice.look.ink, height: 1.45 })
        wrapMode: Text.Wrap
    }
    Item {
        id: linkSlot
        objectName: "onbNoticeLink"
        anchors.right: parent.right
        anchors.rightMargin: 13
        y: 11 + (notice.rowHeight - height) / 2
        width: childrenRect.width
        height: childrenRect.height
    }
}
