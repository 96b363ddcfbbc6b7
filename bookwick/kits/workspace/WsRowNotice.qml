import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A warning band under a row (an invite e-mail that did not go out), in the flag colours, full width.
// The text (at most 520 wide) and the actions are pushed apart and wrap when short of room.
//   title, message (text); actions (list of Items, usually VButtons in WsLooks.notice or noticePrimary);
//   indent (number): the left inset (the team screen passes 63).
Rectangle {
    id: notice
    objectName: "wsRowNotice"
    property string title: ""
    property string message: ""
    property list<Item> actions
    property real indent: 16
    readonly property real s: AppTypography.scale
    readonly property real room: Math.max(0, width - indent - 16)
    // The actions fit beside the text, pushed to the end, or go on a line of their own.
    readonly property bool oneLine: actions.length === 0
                                    || textColumn.width + 12 + actionWrap.naturalWidth <= room
    implicitHeight: 10 + (oneLine ? Math.max(textColumn.height, actionWrap.height)
                                  : textColumn.height + 10 + actionWrap.height) + 12
    color: WsPaint.flagFill

    onActionsChanged: { for (let i = 0; i < actions.length; ++i) actions[i].parent = actionWrap }
    Component.onCompleted: { for (let i = 0; i < actions.length; ++i) actions[i].parent = actionWrap }

    Column {
        id: textColumn
        x: notice.indent
        y: notice.oneLine ? 10 + (notice.implicitHeight - 22 - height) / 2 : 10
        width: Math.min(520, notice.room,
                        Math.ceil(Math.max(titleMetrics.advanceWidth, messageMetrics.advanceWidth)) + 1)
        TextMetrics { id: titleMetrics; font: titleText.font; text: notice.title }
        TextMetrics { id: messageMetrics; font: messageText.font; text: notice.message }
        spacing: 2
        VText {
            id: titleText
            objectName: "wsNoticeTitle"
            width: parent.width
            text: notice.title
            color: WsPaint.flagText
            font.pixelSize: 12 * notice.s
            font.weight: 700
            wrapMode: Text.Wrap
        }
        VText {
            id: messageText
            objectName: "wsNoticeMessage"
            visible: notice.message !== ""
            width: parent.width
            text: notice.message
            color: WsPaint.flagText
            font.pixelSize: 11.5 * notice.s
            lineHeight: 1.35
            wrapMode: Text.Wrap
        }
    }
    WsWrap {
        id: actionWrap
        objectName: "wsNoticeActions"
        readonly property real naturalWidth: {
            let w = 0, n = 0
            for (let i = 0; i < notice.actions.length; ++i) {
                w += notice.actions[i].implicitWidth
                ++n
            }
            return n > 0 ? w + 8 * (n - 1) : 0
        }
        hGap: 8
        vGap: 8
        width: notice.oneLine ? naturalWidth : notice.room
        height: implicitHeight
        x: notice.oneLine ? notice.width - 16 - width : notice.indent
        y: notice.oneLine ? 10 + (notice.implicitHeight - 22 - height) / 2 : 10 + textColumn.height + 10
    }
}
