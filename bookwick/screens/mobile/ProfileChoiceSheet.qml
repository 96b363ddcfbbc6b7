pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// The profile tab's bottom sheets of choices (font size, company, business type, workspace actions): a
// handle, a title, an optional line under it and the rows. A tap on a live row closes the sheet with its
// key; a drag, Escape or a tap outside closes it with nothing.
//   title, subtitle, rows ({key, label, subtitle, icon, glyph, glyphScale, color, labelColor, selected,
//   enabled, tappable}), dividers, maxRatio, sheetName (the sheet's objectName).
BottomSheet {
    id: sheet
    property string title: ""
    property string subtitle: ""
    property var rows: []
    property bool dividers: false
    property real maxRatio: 0.92
    property string sheetName: "profileChoiceSheet"
    property var answer: undefined
    readonly property real s: AppTypography.scale
    signal answered(var answer)

    objectName: sheetName
    dragHandle: true
    maxHeightRatio: maxRatio
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: answered(answer)

    function choose(key) { answer = key; close() }

    contentItem: Flickable {
        id: scroller
        implicitHeight: body.implicitHeight + 32
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        Column {
            id: body
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 4
            VText {
                objectName: sheet.sheetName + "Title"
                width: parent.width
                text: sheet.title
                color: AppColors.textPrimary
                font.pixelSize: 18 * sheet.s
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            VText {
                objectName: sheet.sheetName + "Subtitle"
                visible: text !== ""
                width: parent.width
                text: sheet.subtitle
                color: AppColors.textSecondary
                font.pixelSize: 13 * sheet.s
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 8 }
            // A handful of rows at most; the sheet scrolls as a whole.
            Repeater {
                model: sheet.rows
                delegate: Column {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property bool live: modelData.enabled !== false
                    readonly property bool picked: !!modelData.selected
                    readonly property color tone: !live ? AppColors.textSecondary
                                                  : modelData.color !== undefined ? modelData.color : WsPaint.accentInk
                    width: body.width
                    spacing: 0
                    Rectangle { visible: sheet.dividers && entry.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                    Item { visible: !sheet.dividers && entry.index > 0; width: 1; height: 6 }
                    Rectangle {
                        objectName: entry.modelData.key
                        width: parent.width
                        height: Math.max(52 * sheet.s, texts.implicitHeight + 20)
                        radius: 12
                        color: entry.picked ? Qt.rgba(entry.tone.r, entry.tone.g, entry.tone.b, 0.1) : "transparent"
                        border.width: entry.picked && !sheet.dividers ? 1.5 : 0
                        border.color: entry.tone
                        Item {
                            id: lead
                            x: 10
                            width: entry.modelData.glyph !== undefined ? 44 * sheet.s : 32 * sheet.s
                            height: parent.height
                            visible: entry.modelData.icon !== undefined || modelData.glyph !== undefined
                            WsIcon {
                                anchors.centerIn: parent
                                visible: entry.modelData.icon !== undefined
                                name: entry.modelData.icon || ""
                                size: 20 * sheet.s
                                color: entry.picked ? WsPaint.accentInk : entry.tone
                            }
                            VText {
                                anchors.centerIn: parent
                                visible: entry.modelData.glyph !== undefined
                                text: entry.modelData.glyph || ""
                                color: AppColors.textPrimary
                                font.pixelSize: 14 * (entry.modelData.glyphScale || 1) * sheet.s
                                font.weight: Font.DemiBold
                            }
                        }
                        Column {
                            id: texts
                            anchors.left: lead.visible ? lead.right : parent.left
                            anchors.leftMargin: lead.visible ? 10 : 12
                            anchors.right: trail.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            VText {
                                objectName: entry.modelData.key + "-label"
                                width: parent.width
                                text: entry.modelData.label
                                color: !entry.live ? AppColors.textSecondary
                                       : entry.modelData.labelColor !== undefined ? modelData.labelColor : AppColors.textPrimary
                                font.pixelSize: 15 * sheet.s
                                font.weight: entry.picked ? Font.Bold : Font.Medium
                                elide: Text.ElideRight
                            }
                            VText {
                                objectName: entry.modelData.key + "-subtitle"
                                visible: text !== ""
                                width: parent.width
                                text: entry.modelData.subtitle || ""
                                color: AppColors.textSecondary
                                font.pixelSize: 12 * sheet.s
                                wrapMode: Text.Wrap
                            }
                        }
                        WsIcon {
                            id: trail
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: !entry.live ? "lock" : entry.picked ? "check" : "chevron-right"
                            size: 16 * sheet.s
                            color: entry.picked ? WsPaint.accentInk : AppColors.textSecondary
                        }
                        VTapArea {
                            enabled: entry.live && entry.modelData.tappable !== false
                            Accessible.name: entry.modelData.label
                            onTapped: sheet.choose(entry.modelData.key)
                        }
                    }
                }
            }
        }
    }
}
