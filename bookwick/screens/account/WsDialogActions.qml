import QtQuick
import Velmora
import Velmora.Account

// The actions of a workspace dialog: a quiet cancel button, a filled confirm button and, optionally, a
// red link for removing something. Lays itself out by the width it is given: one row from 460 (from 360
// without a link); the link on its own line from 360; everything stacked below 360.
// Properties: confirmLabel; onConfirm (function; absent: the confirm button is grey and ignores taps);
// cancelLabel; onCancel (function); confirmIcon (WsIcon name, optional); destructive (red confirm
// button); destructiveLink (a WsDialogDestructiveLink, optional); confirmName / cancelName (the
// buttons' objectNames); arrangement (read-only: "row", "split" or "stacked").
Item {
    id: actions
    property string confirmLabel
    property var onConfirm: null
    property string cancelLabel: "Cancel"
    property var onCancel: null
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
        destructiveLink.parent = actions
        destructiveLink.visible = true
        destructiveLink.x = 0
        destructiveLink.y = Qt.binding(() => arrangement === "row" ? (implicitHeight - linkHeight) / 2 : 0)
        destructiveLink.width = Qt.binding(() => arrangement === "row"
            ? Math.max(0, Math.min(destructiveLink.implicitWidth, cancelButton.x - 10))
            : Math.min(destructiveLink.implicitWidth, actions.width))
    }

    // Stands in for the kit's filled button until it is shared.
    component PrimaryStandIn: WsInkSurface {
        id: primary
        property string label
        property string icon
        property var onTap: null
        property bool large: false
        property color fill: WsPaint.accent
        readonly property bool live: onTap !== null && onTap !== undefined
        enabled: live
        radius: large ? 12 : 11
        color: live ? fill : AppColors.pillBg
        ink: "white"
        implicitWidth: (icon !== "" ? 24 : 0) + primaryLabel.implicitWidth + (large ? 44 : 36)
        implicitHeight: primaryLabel.implicitHeight + (large ? 26 : 22)
        onClicked: if (live) onTap()
        Row {
            anchors.centerIn: parent
            spacing: 8
            WsIcon {
                visible: primary.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: primary.icon
                size: 16
                color: primary.live ? "white" : AppColors.textSecondary
            }
            VText {
                id: primaryLabel
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, primary.width - (primary.large ? 44 : 36)
                                                           - (primary.icon !== "" ? 24 : 0)))
                text: primary.label
                color: primary.live ? "white" : AppColors.textSecondary
                font.pixelSize: (primary.large ? 14.5 : 13.5) * AppTypography.scale
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
        }
    }

    PrimaryStandIn {
        id: confirmButton
        objectName: actions.confirmName
        label: actions.confirmLabel
        icon: actions.confirmIcon
        onTap: actions.onConfirm
        large: actions.arrangement === "stacked"
        fill: actions.destructive ? AppColors.dangerFg : WsPaint.accent
        width: actions.arrangement === "stacked" ? actions.width
             : Math.min(implicitWidth, Math.max(0, actions.width - cancelButton.width - 10))
        x: actions.arrangement === "stacked" ? 0 : actions.width - width
        y: actions.arrangement === "row" ? (actions.implicitHeight - height) / 2
         : actions.arrangement === "split" ? actions.linkHeight + 8 + (actions.buttonsHeight - height) / 2
         : (actions.hasLink ? actions.linkHeight + 10 : 0)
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
        onClicked: if (actions.onCancel) actions.onCancel()
        VText {
            id: cancelText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, cancelButton.width - 28)
            text: actions.cancelLabel
            color: AppColors.textSecondary
            font.pixelSize: 13.5 * actions.s
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }
}
