pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Drilldown

// The phone voucher sheet: one scrolling list of cards under the kind's word and a close button.
Rectangle {
    id: root
    required property VoucherSheetMobileState sheetState
    // The list's scroll position, for a host that pages it with keys.
    readonly property alias flickable: list
    signal closeRequested()
    color: AppColors.page

    Flickable {
        id: list
        objectName: "voucher-sheet"
        anchors.fill: parent
        anchors.bottomMargin: 0
        contentWidth: width
        contentHeight: body.height + 30
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: 16
            y: 12
            width: list.width - 32
            spacing: 12

            Item {
                objectName: "voucherSheetHeader"
                width: parent.width
                height: Math.max(40, heading.implicitHeight)
                StyledText {
                    id: heading
                    objectName: "voucherSheetKind"
                    role: "title"
                    anchors.left: parent.left
                    anchors.right: close.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.sheetState.kindWord
                    elide: Text.ElideRight
                }
                Item {
                    id: close
                    objectName: "voucherSheetClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    Accessible.role: Accessible.Button
                    Accessible.name: "Close"
                    VToolTip { text: "Close"; visible: hover.hovered; delay: 500 }
                    HoverHandler { id: hover }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: hover.hovered ? AppColors.fill : "transparent"
                    }
                    InfoSheetGlyph {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        kind: "close"
                        color: AppColors.muted
                    }
                    // Mouse areas take their presses: the sheet may sit in a popup over another page.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.closeRequested()
                    }
                }
            }

            VoucherSheetHeroCard {
                objectName: "voucher-sheet-hero"
                hero: root.sheetState.hero
            }

            Repeater {
                model: root.sheetState.cards
                delegate: VoucherSheetCard {
                    required property var model
                    card: model
                    sheetState: root.sheetState
                }
            }

            OnbCard {
                objectName: "voucherSheetNarration"
                visible: root.sheetState.hasNarration
                Column {
                    width: parent.width
                    spacing: 6
                    OnbKicker { label: "Narration" }
                    VoucherSheetClamped {
                        width: parent.width
                        text: root.sheetState.narration
                        folds: root.sheetState.narrationFolds
                    }
                }
            }

            OnbCard {
                objectName: "voucherSheetShare"
                Column {
                    width: parent.width
                    spacing: 12
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: root.sheetState.sharePills
                            delegate: Rectangle {
                                id: pill
                                required property string label
                                required property int action
                                objectName: "voucherSheetPill"
                                // The accent's deeper ink: the accent itself reads below 4.5:1 on its tint.
                                readonly property var style: AppTypography.plain(AppTypography.context, 12.5, 700,
                                                                              AppColors.selectedInk)
                                width: word.implicitWidth + 28
                                height: Math.max(32, word.implicitHeight + 14)
                                radius: height / 2
                                color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                                Accessible.role: Accessible.Button
                                Accessible.name: pill.label
                                VText {
                                    id: word
                                    anchors.centerIn: parent
                                    text: pill.label
                                    font: pill.style.font
                                    color: pill.style.color
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.sheetState.tapAction(pill.action)
                                }
                            }
                        }
                    }
                    StyledText {
                        objectName: "voucherSheetAuditTrail"
                        role: "caption"
                        width: parent.width
                        visible: text.length > 0
                        text: root.sheetState.auditTrail
                        lineHeight: roleStyle.lineHeight
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
