pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables
import Velmora.Final.Shared

// The two cards of customers who owe: by oldest bill, narrowed by the day pills or a custom number of
// days, and by balance with a bar against the largest. The state lists; this view lays out and asks.
//   cards: a PartyAgeingCardsState.
Column {
    id: root
    property var cards: null
    readonly property bool large: ReceivablesHomeKit.largeText(AppTypography.scale)
    width: parent ? parent.width : 0
    spacing: 12

    component Amount: Item {
        id: amountBlock
        property string shortText
        property string exactText
        property bool chevron
        property real size: 14
        width: Math.max(shortLine.implicitWidth, exactLine.visible ? exactLine.implicitWidth + (chevron ? 19 : 0) : 0)
        height: shortLine.implicitHeight + (exactLine.visible ? exactLine.implicitHeight : 0)
        StyledText {
            id: shortLine
            anchors.right: parent.right
            role: "reportName"; size: amountBlock.size; weight: Font.Bold
            text: amountBlock.shortText + (amountBlock.chevron ? "  ›" : "")
        }
        QbExactAmount {
            id: exactLine
            visible: amountBlock.exactText !== ""
            y: shortLine.implicitHeight
            width: implicitWidth
            x: amountBlock.width - width - (amountBlock.chevron ? 19 : 0)
            align: Text.AlignRight
            text: amountBlock.exactText
        }
    }
    component More: Item {
        property string text
        signal flipped()
        visible: text !== ""
        width: parent ? parent.width : 0
        height: visible ? 40 : 0
        StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: parent.text + (parent.text.startsWith("See more") ? "  ▾" : "  ▴") }
        VTapArea { anchors.fill: parent; Accessible.name: parent.text; onTapped: parent.flipped() }
    }

    StockDetailCard {
        objectName: "party-ageing-day-wise"
        Item {
            width: parent.width
            height: Math.max(dayHeading.implicitHeight, dayKicker.implicitHeight)
            StyledText { id: dayHeading; width: parent.width - dayKicker.implicitWidth - 8; role: "reportSection"; wrapMode: Text.Wrap; text: "Customers by oldest bill" }
            StyledText { id: dayKicker; anchors.right: parent.right; role: "chartMeta"; text: "Aging · day-wise" }
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: root.cards ? root.cards.pills : null
                Rectangle {
                    id: pillDelegate
                    required property string key
                    required property string label
                    required property bool selected
                    required property bool custom
                    objectName: "party-ageing-pill-" + key
                    width: pillText.implicitWidth + 24
                    height: Math.max(32, pillText.implicitHeight + 10)
                    radius: height / 2
                    color: selected ? AppColors.selectedFill : "transparent"
                    border.color: selected ? AppColors.selectedFill : AppColors.border
                    StyledText {
                        id: pillText
                        anchors.centerIn: parent
                        role: "reportBody"
                        tint: selected ? AppColors.selectedInk : undefined
                        weight: selected ? Font.Bold : Font.Normal
                        text: pillDelegate.label + (pillDelegate.custom ? " ▾" : "")
                    }
                    VTapArea {
                        anchors.fill: parent
                        Accessible.name: pillDelegate.label
                        onTapped: pillDelegate.custom ? customDialog.openWith(root.cards.customText) : root.cards.pickPill(key)
                    }
                }
            }
        }
        StyledText {
            visible: root.cards && root.cards.dayRows.count === 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "reportBody"; tint: AppColors.muted
            wrapMode: Text.Wrap
            text: root.cards ? root.cards.dayEmpty : ""
        }
        Column {
            width: parent.width
            Repeater {
                model: root.cards ? root.cards.dayRows : null
                Item {
                    id: dayRowDelegate
                    required property int index
                    required property var model
                    objectName: "party-ageing-row-" + model.ledgerGuid
                    width: parent.width
                    height: dayLine.height + 16
                    Rectangle { visible: dayRowDelegate.index > 0; width: parent.width; height: 1; color: AppColors.border }
                    Column {
                        id: dayLine
                        y: 8
                        width: parent.width
                        spacing: 4
                        Item {
                            width: parent.width
                            height: root.large ? dayNames.height + dayAmount.height + 4 : Math.max(dayNames.height, dayAmount.height)
                            Column {
                                id: dayNames
                                width: root.large ? parent.width : parent.width - dayAmount.width - 12
                                spacing: 2
                                StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight; text: dayRowDelegate.model.name }
                                Flow {
                                    visible: dayRowDelegate.model.showDate
                                    width: parent.width
                                    spacing: 6
                                    StyledText { width: Math.min(implicitWidth, parent.width); wrapMode: Text.Wrap; role: "chartMeta"; text: dayRowDelegate.model.dateLine }
                                    Rectangle {
                                        visible: dayRowDelegate.model.daysTag !== ""
                                        width: tag.implicitWidth + 10; height: tag.implicitHeight + 4; radius: 4
                                        color: Qt.rgba(AppColors.muted.r, AppColors.muted.g, AppColors.muted.b, 0.1)
                                        StyledText { id: tag; anchors.centerIn: parent; role: "chartMeta"; text: dayRowDelegate.model.daysTag }
                                    }
                                }
                            }
                            Amount {
                                id: dayAmount
                                x: parent.width - width
                                y: root.large ? dayNames.height + 4 : 0
                                shortText: dayRowDelegate.model.shortText; exactText: dayRowDelegate.model.exactText; chevron: true; size: 14
                            }
                        }
                        BillAgeBar {
                            objectName: "party-ageing-bar-" + dayRowDelegate.model.ledgerGuid
                            visible: dayRowDelegate.model.hasBar
                            barHeight: 7
                            segments: dayRowDelegate.model.segments
                            spoken: dayRowDelegate.model.spoken
                        }
                    }
                    VTapArea { anchors.fill: parent; Accessible.name: dayRowDelegate.model.name; onTapped: root.cards.openDay(dayRowDelegate.index) }
                }
            }
        }
        More {
            objectName: "party-ageing-day-more"
            text: root.cards ? root.cards.dayMore : ""
            onFlipped: root.cards.toggleDayMore()
        }
    }

    StockDetailCard {
        objectName: "party-ageing-value-wise"
        Item {
            width: parent.width
            height: Math.max(valueHeading.implicitHeight, valueKicker.implicitHeight)
            StyledText { id: valueHeading; width: parent.width - valueKicker.implicitWidth - 8; role: "reportSection"; wrapMode: Text.Wrap; text: "Customers by balance" }
            StyledText { id: valueKicker; anchors.right: parent.right; role: "chartMeta"; text: "Aging · value-wise" }
        }
        StyledText {
            visible: root.cards && root.cards.valueRows.count === 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "reportBody"; tint: AppColors.muted
            text: root.cards ? root.cards.valueEmpty : ""
        }
        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: root.cards ? root.cards.valueRows : null
                Item {
                    id: valueRowDelegate
                    required property int index
                    required property var model
                    objectName: "party-ageing-row-" + model.ledgerGuid
                    width: parent.width
                    height: valueLine.height
                    Column {
                        id: valueLine
                        width: parent.width
                        spacing: 4
                        Item {
                            width: parent.width
                            height: root.large ? valueName.height + valueAmount.height + 4 : Math.max(valueName.height, valueAmount.height)
                            StyledText { id: rank; width: 22; role: "chartMeta"; text: valueRowDelegate.model.rank }
                            StyledText {
                                id: valueName
                                x: 24
                                width: (root.large ? parent.width : parent.width - valueAmount.width - 12) - 24
                                role: "reportName"; wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
                                text: valueRowDelegate.model.name
                            }
                            Amount {
                                id: valueAmount
                                x: parent.width - width
                                y: root.large ? valueName.height + 4 : 0
                                shortText: valueRowDelegate.model.shortText; exactText: valueRowDelegate.model.exactText; chevron: false; size: 13
                            }
                        }
                        Rectangle {
                            width: parent.width; height: 6; radius: 3
                            color: AppColors.track
                            Accessible.ignored: true
                            Rectangle { width: parent.width * valueRowDelegate.model.fraction; height: parent.height; radius: 3; color: valueRowDelegate.model.firstFill ? AppColors.positiveGreen : AppColors.ageingRestFill }
                        }
                    }
                    VTapArea { anchors.fill: parent; Accessible.name: valueRowDelegate.model.name; onTapped: root.cards.openValue(valueRowDelegate.index) }
                }
            }
        }
        More {
            objectName: "party-ageing-value-more"
            text: root.cards ? root.cards.valueMore : ""
            onFlipped: root.cards.toggleValueMore()
        }
    }

    // "Custom days filter": only a whole number above 0 closes it.
    Popup {
        id: customDialog
        objectName: "party-ageing-custom-dialog"
        parent: Overlay.overlay
        modal: true
        focus: true
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 32 : 360, 420)
        padding: 16
        background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
        function openWith(value) { input.text = value; open(); input.forceActiveFocus() }
        Column {
            width: parent.width
            spacing: 12
            StyledText { width: parent.width; role: "reportSection"; text: "Custom days filter" }
            TextField {
                id: input
                objectName: "party-ageing-custom-input"
                width: parent.width
                placeholderText: "Days since oldest bill (e.g. 45)"
                inputMethodHints: Qt.ImhDigitsOnly
                // The page's body text at the text scale, not the platform's small default.
                font: AppTypography.reportBody(AppTypography.context).font
                onAccepted: apply.tapped()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                VButton { objectName: "party-ageing-custom-cancel"; text: "Cancel"; onTapped: customDialog.close()
                          look: FinalLooks.linkAction }
                VButton {
                    role: VButton.Primary; look: FinalLooks.mainAction
                    id: apply
                    objectName: "party-ageing-custom-apply"
                    text: "Apply"
                    onTapped: if (root.cards && root.cards.applyCustomDays(input.text)) customDialog.close()
                }
            }
        }
    }
}
