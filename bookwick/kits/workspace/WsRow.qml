import QtQuick
import Velmora
import Velmora.WorkspaceKit

// One row of a list card: monogram, title with chips, subtitle, and at the end a spinner (busy), a short
// text, or the menu button (with a right chevron from 720 wide). Lays out for a phone below 720 of its
// own width.
//   title (text: a workspace name or an e-mail, shown as plain text); subtitle (text);
//   chips (list of Items, usually WsChips); chipData (list of {label, fill, ink}: more small chips, for
//   rows made from a model);
//   tapActive (bool): a tap on the row sends tapped(); ignored while busy;
//   menu (list of WsMenuItem); menuData (list of {label, icon, onTap, destructive}, for rows made from a
//   model; shown after menu); trailingText (text);
//   notice (a WsRowNotice, optional): shown full width right below the row;
//   muted (bool: grey monogram); busy (bool: an operation on this row is running).
Item {
    id: row
    objectName: "wsRow"
    property string title: ""
    property string subtitle: ""
    property list<Item> chips
    property var chipData: []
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
    property string trailingText: ""
    property Item notice: null
    property bool muted: false
    property bool busy: false
    readonly property bool wide: !WsPaint.isNarrow(width)
    readonly property bool hasMenu: entries.length > 0
    readonly property real s: AppTypography.scale
    readonly property real padX: wide ? 16 : 14
    readonly property real padY: wide ? 13 : 12

    implicitHeight: body.height + (notice ? noticeSlot.height : 0)

    onChipsChanged: { for (let i = 0; i < chips.length; ++i) chips[i].parent = line }
    onNoticeChanged: if (notice) notice.parent = noticeSlot
    Component.onCompleted: { for (let i = 0; i < chips.length; ++i) chips[i].parent = line }

    Item {
        id: body
        width: row.width
        height: Math.max(monogram.height, column.height, trailing.height) + 2 * row.padY

        WsInkSurface {
            anchors.fill: parent
            objectName: "wsRowTap"
            enabled: row.tapActive && !row.busy
            onClicked: row.tapped()
        }

        WsMonogram {
            id: monogram
            objectName: "wsRowMonogram"
            x: row.padX
            y: row.wide ? (body.height - height) / 2 : row.padY
            name: row.title
            muted: row.muted
            side: row.wide ? 36 : 34
            fontSize: row.wide ? 13 : 12.5
            letterSpacing: row.wide ? -0.2 : 0
        }

        Column {
            id: column
            x: monogram.x + monogram.width + (row.wide ? 13 : 12)
            y: row.wide ? (body.height - height) / 2 : row.padY
            width: Math.max(0, trailing.x - (row.wide ? 12 : 8) - x)
            spacing: row.wide ? 4 : 5

            WsWrap {
                id: line
                width: parent.width
                height: implicitHeight
                hGap: row.wide ? 8 : 6
                vGap: row.wide ? 4 : 5
                VText {
                    id: titleText
                    objectName: "wsRowTitle"
                    // Wide: one line beside the chips; phone: up to two lines, the chips below.
                    width: row.wide ? Math.min(Math.ceil(titleMetrics.advanceWidth) + 1, line.width) : line.width
                    text: row.title
                    color: AppColors.textPrimary
                    font.pixelSize: (row.wide ? 14.5 : 14) * row.s
                    font.weight: 700
                    font.letterSpacing: -0.2
                    wrapMode: row.wide ? Text.NoWrap : Text.Wrap
                    maximumLineCount: row.wide ? 1 : 2
                    elide: Text.ElideRight
                }
                TextMetrics {
                    id: titleMetrics
                    font: titleText.font
                    text: row.title
                }
                Repeater {
                    id: chipRepeater
                    model: row.chipData
                    delegate: WsChip {
                        required property var modelData
                        label: modelData.label ?? ""
                        fill: modelData.fill ?? AppColors.pillBg
                        ink: modelData.ink ?? AppColors.textSecondary
                    }
                }
            }
            VText {
                objectName: "wsRowSubtitle"
                visible: row.subtitle !== ""
                width: parent.width
                text: row.subtitle
                color: AppColors.textSecondary
                font.pixelSize: (row.wide ? 11.5 : 11) * row.s
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Row {
            id: trailing
            objectName: "wsRowTrailing"
            x: body.width - row.padX - width
            y: row.wide ? (body.height - height) / 2 : row.padY + (trailingLabel.visible ? 2 : 0)
            spacing: 0
            // Made only while busy: a spinner is a shape with its own layer.
            Loader {
                active: row.busy
                visible: active
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: WsSpinner { objectName: "wsRowSpinner" }
            }
            VText {
                id: trailingLabel
                objectName: "wsRowTrailingText"
                visible: !row.busy && row.trailingText !== ""
                anchors.verticalCenter: parent.verticalCenter
                // Short by nature; it never takes more than a third of the row.
                width: Math.min(implicitWidth, row.width / 3)
                text: row.trailingText
                color: AppColors.textSecondary
                font.pixelSize: (row.wide ? 11.5 : 11) * row.s
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            WsRowMenu {
                objectName: "wsRowMore"
                visible: !row.busy && row.trailingText === "" && row.hasMenu
                anchors.verticalCenter: parent.verticalCenter
                itemData: row.entries
                size: row.wide ? 32 : 30
                radius: 9
            }
            Item {
                visible: !row.busy && row.trailingText === "" && row.wide && row.hasMenu
                width: 4
                height: 1
            }
            WsIcon {
                objectName: "wsRowChevron"
                visible: !row.busy && row.trailingText === "" && row.wide
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-right"
                size: 18
                color: AppColors.textSecondary
            }
        }
    }

    Item {
        id: noticeSlot
        y: body.height
        width: row.width
        height: row.notice ? row.notice.implicitHeight : 0
        onChildrenChanged: { for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => noticeSlot.width) }
    }
}
