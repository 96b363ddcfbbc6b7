import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The card that offers to go back into a workspace: a brand-gradient monogram, the eyebrow, the name with
// its role chip and a meta line; at the end the menu button and a chevron, or a spinner while busy.
//   eyebrow (text, e.g. "WHERE YOU LEFT OFF"); name (text, plain); roleLabel (text); meta (text);
//   tapActive (bool): a tap on the card sends tapped(); ignored while busy;
//   menu (list of WsMenuItem); menuData (list of {label, icon, onTap, destructive}, for rows made from a
//   model; shown after menu); busy (bool);
//   compact (bool): the phone layout (items aligned to the top).
Item {
    id: card
    objectName: "wsResumeCard"
    property string eyebrow: ""
    property string name: ""
    property string roleLabel: ""
    property string meta: ""
    property bool tapActive: false
    signal tapped()
    property list<QtObject> menu
    property var menuData: []
    // The menu's entries, declared ones first.
    readonly property var entries: {
        const out = []
        for (let i = 0; i < menu.length; ++i) out.push(menu[i])
        if (menuData) for (let k = 0; k < menuData.length; ++k) out.push(menuData[k])
        return out
    }
    property bool busy: false
    property bool compact: false
    readonly property bool hasMenu: entries.length > 0
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(monogram.height, column.height, trailing.height) + 36

    WsGlow {
        target: face
        radius: 18
        shadow: WsDecor.resumeShadow
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 18
        color: AppColors.surface
        WsInkSurface {
            anchors.fill: parent
            objectName: "wsResumeTap"
            radius: 18
            enabled: card.tapActive && !card.busy
            onClicked: card.tapped()
        }
        WsRoundedFrame {
            anchors.fill: parent
            radius: 18
            borderWidth: 1.5
            borderColor: WsPaint.softBorder
        }
    }

    WsMonogram {
        id: monogram
        x: 20
        y: card.compact ? 18 : (card.height - height) / 2
        name: card.name
        brand: true
        side: 54
        radius: 16
        fontSize: 18
        letterSpacing: -0.3
    }

    Column {
        id: column
        x: monogram.x + monogram.width + 16
        y: card.compact ? 18 : (card.height - height) / 2
        width: Math.max(0, trailing.x - 12 - x)
        spacing: 5
        VText {
            objectName: "wsResumeEyebrow"
            width: parent.width
            text: card.eyebrow
            color: WsPaint.accentInk
            font.pixelSize: 10.5 * card.s
            font.weight: 800
            font.letterSpacing: 1.1
            elide: Text.ElideRight
        }
        WsWrap {
            width: parent.width
            height: implicitHeight
            hGap: 9
            vGap: 6
            VText {
                objectName: "wsResumeName"
                id: nameText
                width: Math.min(Math.ceil(nameMetrics.advanceWidth) + 1, parent.width)
                text: card.name
                color: AppColors.textPrimary
                font.pixelSize: 19 * card.s
                font.weight: 800
                font.letterSpacing: -0.4
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            TextMetrics {
                id: nameMetrics
                font: nameText.font
                text: card.name
            }
            WsChip {
                objectName: "wsResumeRole"
                visible: card.roleLabel !== ""
                label: card.roleLabel
                size: WsChipSize.Large
                fill: WsPaint.softFill
                ink: WsPaint.accentInk
            }
        }
        VText {
            objectName: "wsResumeMeta"
            visible: card.meta !== ""
            width: parent.width
            text: card.meta
            color: AppColors.textSecondary
            font.pixelSize: 12.5 * card.s
            wrapMode: Text.Wrap
        }
    }

    Row {
        id: trailing
        x: card.width - 20 - width
        y: card.compact ? 18 : (card.height - height) / 2
        spacing: 0
        WsSpinner {
            objectName: "wsResumeSpinner"
            visible: card.busy
            anchors.verticalCenter: parent.verticalCenter
        }
        WsRowMenu {
            objectName: "wsResumeMore"
            visible: !card.busy && card.hasMenu
            anchors.verticalCenter: parent.verticalCenter
            itemData: card.entries
            size: 36
            radius: 10
            bordered: true
        }
        Item { visible: !card.busy && card.hasMenu; width: 6; height: 1 }
        WsIcon {
            objectName: "wsResumeChevron"
            visible: !card.busy
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            size: 20
            color: AppColors.textSecondary
        }
    }
}
