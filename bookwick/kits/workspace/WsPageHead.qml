import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The heading block at the top of a workspace page.
//   eyebrow (text, optional, passed in capitals), title, subtitle (text);
//   action (a VButton in WsLooks.primary, optional): the page's main action;
//   stacked (bool): the action goes below the text, at the start edge, instead of at the end of the row
//   (screens pass true in the phone layout).
Item {
    id: head
    objectName: "wsPageHead"
    property string eyebrow: ""
    property string title: ""
    property string subtitle: ""
    property Item action: null
    property bool stacked: false
    readonly property real s: AppTypography.scale
    readonly property bool hasAction: action !== null
    readonly property real actionWidth: hasAction ? action.implicitWidth : 0
    readonly property real actionHeight: hasAction ? action.implicitHeight : 0
    // Beside the text: the text takes what the button leaves.
    readonly property real textWidth: hasAction && !stacked ? Math.max(0, width - actionWidth - 24) : width

    implicitHeight: hasAction && stacked ? column.height + 16 + actionHeight
                                         : Math.max(column.height, hasAction ? actionHeight : 0)

    onActionChanged: if (action) action.parent = actionSlot

    Column {
        id: column
        width: head.textWidth
        VText {
            objectName: "wsPageEyebrow"
            visible: head.eyebrow !== ""
            width: parent.width
            text: head.eyebrow
            color: WsPaint.accentInk
            font.pixelSize: 10.5 * head.s
            font.weight: 800
            font.letterSpacing: 1.1
            wrapMode: Text.Wrap  // a long name with no spaces breaks anywhere
        }
        Item { visible: head.eyebrow !== ""; width: 1; height: 7 }
        VText {
            objectName: "wsPageTitle"
            width: parent.width
            text: head.title
            color: AppColors.textPrimary
            font.pixelSize: 28 * head.s
            font.weight: 800
            font.letterSpacing: -0.7
            wrapMode: Text.Wrap  // a long name with no spaces breaks anywhere
        }
        Item { width: 1; height: 7 }
        VText {
            objectName: "wsPageSubtitle"
            width: Math.min(parent.width, 560)
            text: head.subtitle
            color: AppColors.textSecondary
            font.pixelSize: 13.5 * head.s
            lineHeight: 1.5
            wrapMode: Text.Wrap  // a long name with no spaces breaks anywhere
        }
    }

    Item {
        id: actionSlot
        objectName: "wsPageHeadAction"
        visible: head.hasAction
        width: head.actionWidth
        height: head.actionHeight
        x: head.stacked ? 0 : head.width - width
        y: head.stacked ? column.height + 16 : Math.max(0, (column.height - height) / 2)
    }
}
