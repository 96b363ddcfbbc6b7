import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The actions of a workspace dialog: a quiet cancel button, a filled confirm button and, optionally, a
// red link for removing something. Lays itself out by the width it is given: one row from 460 (from 360
// without a link); the link on its own line from 360; everything stacked below 360.
// Properties: confirmLabel; confirmActive (false: the confirm button is grey and ignores taps);
// cancelLabel; confirmIcon (WsIcon name, optional); destructive (red confirm
// button); destructiveLink (a WsDialogDestructiveLink, optional); confirmName / cancelName (the
// buttons' objectNames); arrangement (read-only: "row", "split" or "stacked").
Item {
    id: actions
    property string confirmLabel
    property bool confirmActive: false
    signal confirmed()
    property string cancelLabel: "Cancel"
    signal cancelled()
    property string confirmIcon
    property bool destructive: false
    property WsDialogDestructiveLink destructiveLink: null
    property string confirmName: "ws-dialog-confirm"
    property string cancelName: "ws-dialog-cancel"

    readonly property bool hasLink: destructiveLink !== null
    readonly property string arrangement: width >= 460 || (width >= 360 && !hasLink) ? "row"
                                        : width >= 360 ? "split" : "stacked"
    readonly property real s: AppTypography.scale
    readonly property real linkHeight: hasLink ? destructiveLink.implicitHeight : 0
    readonly property real buttonsHeight: Math.max(cancelButton.implicitHeight, confirmButton.implicitHeight)

    implicitWidth: (hasLink ? destructiveLink.implicitWidth + 10 : 0) + cancelButton.implicitWidth + 10
                   + confirmButton.implicitWidth
    implicitHeight: arrangement === "row" ? Math.max(linkHeight, buttonsHeight)
                  : arrangement === "split" ? linkHeight + 8 + buttonsHeight
                  : (hasLink ? linkHeight + 10 : 0) + confirmButton.implicitHeight + 4 + cancelButton.implicitHeight

    onDestructiveLinkChanged: placeLink()
    Component.onCompleted: placeLink()
    property Item placedLink: null
    function placeLink() {
        // A link taken away (the caller passes null) must not stay drawn where it was.
        if (placedLink && placedLink !== destructiveLink) placedLink.visible = false
        placedLink = destructiveLink
        if (!destructiveLink) return
        destructiveLink.parent = linkSlot
        destructiveLink.visible = true
        destructiveLink.x = 0
        destructiveLink.y = Qt.binding(() => arrangement === "row" ? (implicitHeight - linkHeight) / 2 : 0)
        destructiveLink.width = Qt.binding(() => arrangement === "row"
            ? Math.max(0, Math.min(destructiveLink.implicitWidth, cancelButton.x - 10))
            : Math.min(destructiveLink.implicitWidth, actions.width))
    }

    // Keyboard focus follows the items' order, which is reading order: the link (held here, over the whole
    // actions), cancel, confirm.
    Item {
        id: linkSlot
        anchors.fill: parent
    }

    WsInkSurface {
        id: cancelButton
        objectName: actions.cancelName
        radius: 11
        implicitWidth: cancelText.implicitWidth + 28
        implicitHeight: cancelText.implicitHeight + 22
        width: Math.min(implicitWidth, actions.width)
        x: actions.arrangement === "stacked" ? (actions.width - width) / 2 : confirmButton.x - 10 - width
        y: actions.arrangement === "stacked" ? confirmButton.y + confirmButton.height + 4
         : confirmButton.y + (confirmButton.height - height) / 2
        onClicked: actions.cancelled()
        VText {
            id: cancelText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, cancelButton.width - 28)
            text: actions.cancelLabel
            // A screen's own accent, when it has one, marks the quiet button too.
            color: AccentScope.scoped ? AccentScope.color : AppColors.textSecondary
            font.pixelSize: 13.5 * actions.s
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }

    // The kit's filled button, wrapped so the confirm button keeps one name, a disabled state and a
    // clicked() that scripted callers may emit.
    Item {
        id: confirmButton
        objectName: actions.confirmName
        signal clicked()
        readonly property bool live: actions.confirmActive
        readonly property bool large: actions.arrangement === "stacked"
        readonly property color color: primary.shownFill
        enabled: live
        implicitWidth: primary.implicitWidth
        implicitHeight: primary.implicitHeight
        onClicked: if (live) actions.confirmed()
        width: actions.arrangement === "stacked" ? actions.width
             : Math.min(implicitWidth, Math.max(0, actions.width - cancelButton.width - 10))
        height: implicitHeight
        x: actions.arrangement === "stacked" ? 0 : actions.width - width
        y: actions.arrangement === "row" ? (actions.implicitHeight - height) / 2
         : actions.arrangement === "split" ? actions.linkHeight + 8 + (actions.buttonsHeight - height) / 2
         : (actions.hasLink ? actions.linkHeight + 10 : 0)
        VButton {
            id: primary
            anchors.fill: parent
            look: confirmButton.large ? WsLooks.primaryLarge : WsLooks.primary
            text: actions.confirmLabel
            iconName: actions.confirmIcon
            active: confirmButton.live
            onTapped: confirmButton.clicked()
            fill: actions.destructive ? AppColors.dangerFg : AccentScope.scoped ? AccentScope.color : WsPaint.accent
        }
    }
}
