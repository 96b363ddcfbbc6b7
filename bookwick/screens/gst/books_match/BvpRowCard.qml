pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Gst

// One row of the list: the check box, who and what it is with its chips, the amounts, the decision badge and
// the menu; the panel below while expanded. Built only while in sight.
Rectangle {
    id: root
    required property GstBvpRowsView rows
    required property int row
    readonly property var card: { rows.revision; return rows.card(row) }
    readonly property real s: AppTypography.scale
    objectName: "bvp-card-" + row
    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: card.selected ? rows.ground(7) : rows.panelColor()
    border.color: card.selected ? rows.ink(7) : rows.borderColor()

    // Under this width the amounts go under the identity rather than beside it.
    readonly property bool narrow: width < 720
    Component {
        id: amountsRow
        Row {
            spacing: 6
            Repeater {
                model: root.card.amounts
                delegate: Column {
                    id: columnDelegate
                    required property var modelData
                    width: modelData.width * root.s
                    VText {
                        anchors.right: parent.right
                        text: columnDelegate.modelData.label
                        color: root.rows.ink(2)
                        font.pixelSize: 10 * root.s
                        font.bold: true
                    }
                    VText {
                        anchors.right: parent.right
                        text: columnDelegate.modelData.value
                        color: root.rows.ink(columnDelegate.modelData.tone)
                        font.pixelSize: 13 * root.s
                        font.bold: true
                    }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 600
        onClicked: function (mouse) {
            if (mouse.button === Qt.RightButton) {
                const p = mapToItem(null, mouse.x, mouse.y)
                root.rows.menuAt(root.row, p.x, p.y)
            } else {
                root.rows.tapRow(root.row, mouse.modifiers)
            }
        }
        onPressAndHold: function (mouse) {
            const p = mapToItem(null, mouse.x, mouse.y)
            root.rows.menuAt(root.row, p.x, p.y)
        }
    }

    Column {
        id: column
        x: 10; y: 10
        width: parent.width - 20
        spacing: 8
        Row {
            width: parent.width
            spacing: 10
            CheckBox {
                id: box
                objectName: "bvp-card-check-" + root.row
                checked: root.card.selected
                onToggled: root.rows.toggleSelect(root.row)
                anchors.top: parent.top
            }
            Column {
                id: identity
                width: parent.width - box.width - (root.narrow ? 0 : amountsWide.width) - badge.width - menu.width - 40
                spacing: 4
                VText {
                    objectName: "bvp-card-title-" + root.row
                    width: parent.width
                    text: root.card.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: root.rows.ink(1)
                    font.pixelSize: 14 * root.s
                    font.bold: true
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    VText {
                        text: root.card.gstin + root.card.identityLine
                        color: root.rows.ink(2)
                        font.pixelSize: 12 * root.s
                        wrapMode: Text.Wrap
                        width: Math.min(implicitWidth, parent.width)
                    }
                    BvpChip { rows: root.rows; chipData: root.card.provisional }
                    BvpChip { rows: root.rows; chipData: root.card.topChip }
                    BvpChip { rows: root.rows; chipData: root.card.plusChip }
                }
                VText {
                    visible: root.card.settledLine !== ""
                    width: parent.width
                    text: "✓ " + root.card.settledLine
                    color: root.rows.ink(6)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 12 * root.s
                }
                VText {
                    visible: root.card.narration !== ""
                    width: parent.width
                    text: root.card.narration
                    font.italic: true
                    color: root.rows.ink(2)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12 * root.s
                }
            }
            BoundLoader { id: amountsWide; active: !root.narrow; visible: active; sourceComponent: amountsRow }
            BvpChip { id: badge; rows: root.rows; chipData: root.card.badge; anchors.top: parent.top }
            VText {
                id: menu
                objectName: "bvp-card-menu-" + root.row
                text: root.card.menuKeyless ? "⊘" : "⋯"
                color: root.rows.ink(root.card.menuKeyless ? 3 : 1)
                font.pixelSize: 18 * root.s
                HoverHandler { id: menuHover }
                VToolTip { text: root.card.menuTooltip; visible: menuHover.hovered; delay: 400 }
                MouseArea {
                    anchors.fill: parent
                    enabled: !root.card.menuKeyless
                    onClicked: function (mouse) {
                        const p = mapToItem(null, mouse.x, mouse.y + height)
                        root.rows.menuAt(root.row, p.x, p.y)
                    }
                }
            }
        }
        BoundLoader { active: root.narrow; visible: active; anchors.right: parent.right; sourceComponent: amountsRow }
        BoundLoader {
            width: parent.width
            active: root.card.expanded
            visible: active
            sourceComponent: BvpRowPanel {
                rows: root.rows
                panel: { root.rows.revision; return root.rows.panel(root.row) }
                row: root.row
            }
        }
    }
}
