pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.VoucherSnapshots

// A voucher page's body: the state's blocks as one list, cards drawn block by block (the first and last
// block of a card round its corners). Every text is the state's; this lays them out.
//   frame (a VoucherFrameState).
ListView {
    id: list
    property var frame
    readonly property var ctx: AppTypography.lightContext
    readonly property real side: width >= 760 ? (width - 728) / 2 : 16
    readonly property real inner: 16
    clip: true
    model: frame.blocks
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    ViewPart {
        id: listHead
        sourceComponent: Component { Item { height: 12; width: 1 } }
    }
    header: listHead.component
    ViewPart {
        id: listFoot
        sourceComponent: Component { Item { height: 24; width: 1 } }
    }
    footer: listFoot.component
    ScrollBar.vertical: ScrollBar {}

    delegate: Item {
        id: slot
        required property string blockKey
        required property int kind
        required property string role
        required property string text
        required property string kicker
        required property string detail
        required property string after
        required property string afterRole
        required property string detailRole
        required property real detailSize
        required property string place
        required property string amountLabel
        required property string amount
        required property bool noAmount
        required property bool prominent
        required property bool whole
        required property bool stacked
        required property bool showAmount
        required property real lineHeight
        required property real size
        required property int card
        required property bool cardFirst
        required property bool cardLast
        required property bool ruleAbove
        required property bool open
        required property bool drawRule
        required property string action
        required property int family
        readonly property bool inCard: card >= 0
        readonly property real topPad: inCard ? (cardFirst ? list.inner : 8) : 0
        readonly property real bottomPad: inCard ? (cardLast ? list.inner : 0) : 0
        readonly property real gapAfter: (!inCard || cardLast) ? 12 : 0
        width: list.width
        height: topPad + (loader.item ? loader.item.implicitHeight : 0) + bottomPad + gapAfter
        ListView.onPooled: loader.active = false
        ListView.onReused: loader.active = true

        // The card's part behind this block.
        Rectangle {
            visible: slot.inCard
            x: list.side
            width: list.width - 2 * list.side
            height: slot.height - slot.gapAfter
            color: list.frame.cardColor
            radius: (slot.cardFirst || slot.cardLast) ? 12 : 0
            border.color: list.frame.borderColor
            border.width: 0
            Rectangle {
                // squares the corners this block does not own
                visible: slot.cardFirst !== slot.cardLast
                width: parent.width
                height: parent.radius
                y: slot.cardFirst ? parent.height - height : 0
                color: parent.color
            }
        }

        BoundLoader {
            id: loader
            objectName: slot.blockKey
            x: list.side + (slot.inCard ? list.inner : 0)
            y: slot.topPad
            width: list.width - 2 * list.side - (slot.inCard ? 2 * list.inner : 0)
            sourceComponent: slot.kind === 7 ? ruleView
                           : slot.kind === 5 ? amountView
                           : slot.kind === 6 ? moneyRowView
                           : slot.kind === 8 ? disclosureView
                           : slot.kind === 9 ? entryView
                           : slot.kind === 1 ? dotView
                           : slot.kind === 10 ? textRowView
                           : slot.kind === 11 ? actionView
                           : textView
        }

        Component {
            id: textView
            StyledText {
                objectName: slot.blockKey + "-text"
                role: slot.role
                context: list.ctx
                size: slot.size > 0 ? slot.size : undefined
                lineHeight: slot.lineHeight
                wrapMode: Text.Wrap
                text: slot.text
                topPadding: slot.kind === 4 ? 4 : 0
                bottomPadding: slot.kind === 3 ? 4 : 0
            }
        }
        Component {
            id: dotView
            Row {
                spacing: 8
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    anchors.verticalCenter: parent.verticalCenter
                    color: list.frame.familyColor(slot.family)
                }
                StyledText {
                    objectName: slot.blockKey + "-text"
                    role: slot.role
                    context: list.ctx
                    width: loader.width - 16
                    wrapMode: Text.Wrap
                    text: slot.text
                }
            }
        }
        Component {
            id: textRowView
            Item {
                id: textRow
                readonly property bool inline: list.frame.textRowInline(rowLabel.implicitWidth, rowValue.implicitWidth, width)
                implicitHeight: inline ? Math.max(rowLabel.implicitHeight, rowValue.implicitHeight)
                                       : rowLabel.implicitHeight + 4 + rowValue.implicitHeight
                StyledText {
                    id: rowLabel
                    width: Math.min(implicitWidth, parent.width)
                    role: "reportBody"
                    context: list.ctx
                    wrapMode: Text.Wrap
                    text: slot.text
                }
                StyledText {
                    id: rowValue
                    objectName: slot.blockKey + "-value"
                    x: textRow.inline ? rowLabel.width + 12 : 0
                    y: textRow.inline ? 0 : rowLabel.implicitHeight + 4
                    width: textRow.inline ? implicitWidth : parent.width
                    role: "reportBody"
                    context: list.ctx
                    wrapMode: Text.Wrap
                    text: slot.detail
                }
            }
        }
        Component {
            id: actionView
            Item {
                implicitHeight: Math.max(44, actionLabel.implicitHeight + 12)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: slot.text
                Keys.onReturnPressed: list.frame.tap(slot.action)
                StyledText {
                    id: actionLabel
                    objectName: slot.blockKey + "-text"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    role: "reportAction"
                    context: list.ctx
                    tint: list.frame.accentColor
                    wrapMode: Text.Wrap
                    text: slot.text
                }
                TapHandler { onTapped: list.frame.tap(slot.action) }
                Rectangle {
                    anchors.fill: parent
                    visible: parent.activeFocus
                    color: "transparent"
                    border.color: list.frame.accentColor
                    border.width: 2
                    radius: 6
                }
            }
        }
        Component {
            id: ruleView
            Item {
                implicitHeight: 9
                Rectangle { width: parent.width; height: 1; y: 4; color: list.frame.borderColor }
            }
        }
        Component {
            id: amountView
            VoucherAmount {
                frame: list.frame
                amount: slot.amount
                noAmount: slot.noAmount
                prominent: slot.prominent
                whole: slot.whole
                lineHeight: slot.lineHeight
                screenWidth: list.width
            }
        }
        Component {
            id: moneyRowView
            Item {
                id: moneyRow
                readonly property bool stackedForm: list.frame.moneyRowStacked(AppTypography.scale)
                readonly property real box: list.frame.moneyBoxWidth(boxMetrics.advanceWidth, width)
                implicitHeight: stackedForm ? label.implicitHeight + 2 + value.implicitHeight
                                            : Math.max(label.implicitHeight, value.implicitHeight)
                TextMetrics {
                    id: boxMetrics
                    font: AppTypography.reportMetric(list.ctx).font
                    text: slot.amount
                }
                StyledText {
                    id: label
                    objectName: slot.blockKey + "-label"
                    width: moneyRow.stackedForm ? parent.width : parent.width - moneyRow.box - 8
                    role: "reportBody"
                    context: list.ctx
                    lineHeight: slot.lineHeight
                    wrapMode: Text.Wrap
                    text: slot.text
                }
                VoucherAmount {
                    id: value
                    objectName: slot.blockKey + "-amount"
                    frame: list.frame
                    x: moneyRow.stackedForm ? 0 : parent.width - width
                    y: moneyRow.stackedForm ? label.implicitHeight + 2 : 0
                    width: moneyRow.stackedForm ? parent.width : moneyRow.box
                    amount: slot.amount
                    noAmount: slot.noAmount
                    screenWidth: list.width
                }
            }
        }
        Component {
            id: disclosureView
            Column {
                spacing: 0
                Item {
                    visible: slot.drawRule
                    width: parent.width
                    height: 17
                    Rectangle { width: parent.width; height: 1; y: 8; color: list.frame.borderColor }
                }
                Item {
                    objectName: slot.blockKey + "-header"
                    width: parent.width
                    height: Math.max(44, title.implicitHeight + 12)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: slot.text
                    Keys.onReturnPressed: list.frame.tap(slot.action)
                    Keys.onSpacePressed: list.frame.tap(slot.action)
                    StyledText {
                        id: title
                        objectName: slot.blockKey + "-title"
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        role: "reportName"
                        context: list.ctx
                        lineHeight: slot.lineHeight
                        wrapMode: Text.Wrap
                        text: slot.text
                    }
                    OnbGlyph {
                        objectName: slot.blockKey + "-arrow-" + (slot.open ? "up" : "down")
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        kind: slot.open ? "up" : "down"
                        color: list.frame.accentColor
                    }
                    TapHandler { onTapped: list.frame.tap(slot.action) }
                    Rectangle {
                        anchors.fill: parent
                        visible: parent.activeFocus
                        color: "transparent"
                        border.color: list.frame.accentColor
                        border.width: 2
                        radius: 6
                    }
                }
            }
        }
        Component {
            id: entryView
            Item {
                id: entry
                implicitHeight: (slot.ruleAbove ? 9 : 0) + Math.max(44, column.implicitHeight + 12)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: slot.text
                Keys.onReturnPressed: list.frame.tap(slot.action)
                Keys.onSpacePressed: list.frame.tap(slot.action)
                Rectangle {
                    objectName: slot.blockKey + "-rule"
                    visible: slot.ruleAbove
                    width: parent.width
                    height: 1
                    y: 0
                    color: list.frame.borderColor
                }
                Column {
                    id: column
                    y: (slot.ruleAbove ? 9 : 0) + 6
                    width: parent.width - 24 - (slot.stacked ? 0 : endAmount.width + 8)
                    spacing: 2
                    StyledText {
                        visible: slot.kicker !== ""
                        width: parent.width
                        role: "reportChart"
                        context: list.ctx
                        wrapMode: Text.Wrap
                        text: slot.kicker
                    }
                    StyledText {
                        objectName: slot.blockKey + "-name"
                        width: parent.width
                        role: "reportName"
                        context: list.ctx
                        lineHeight: slot.lineHeight
                        wrapMode: Text.Wrap
                        text: slot.text
                    }
                    StyledText {
                        objectName: slot.blockKey + "-detail"
                        visible: slot.detail !== ""
                        width: parent.width
                        role: slot.detailRole
                        size: slot.detailSize > 0 ? slot.detailSize : undefined
                        context: list.ctx
                        lineHeight: slot.lineHeight
                        wrapMode: Text.Wrap
                        text: slot.detail
                    }
                    StyledText {
                        visible: slot.place !== ""
                        width: parent.width
                        role: "reportBody"
                        context: list.ctx
                        wrapMode: Text.Wrap
                        text: slot.place
                    }
                    Row {
                        visible: slot.stacked && slot.showAmount
                        width: parent.width
                        spacing: 4
                        StyledText {
                            id: amountLabelText
                            visible: slot.amountLabel !== ""
                            role: "reportBody"
                            context: list.ctx
                            text: slot.amountLabel
                        }
                        VoucherAmount {
                            objectName: slot.blockKey + "-amount"
                            width: parent.width - (amountLabelText.visible ? amountLabelText.width + 4 : 0)
                            frame: list.frame
                            noAmount: slot.noAmount
                            lineHeight: slot.lineHeight
                            screenWidth: list.width
                            amount: slot.stacked && slot.showAmount ? slot.amount : ""
                        }
                    }
                    StyledText {
                        visible: slot.after !== ""
                        width: parent.width
                        role: slot.afterRole
                        context: list.ctx
                        wrapMode: Text.Wrap
                        text: slot.after
                    }
                }
                VoucherAmount {
                    id: endAmount
                    visible: !slot.stacked && slot.showAmount
                    width: visible ? Math.min(entry.width * 0.45, implicitWidthHint.advanceWidth + 2) : 0
                    anchors.right: chevron.left
                    anchors.rightMargin: 8
                    y: column.y
                    frame: list.frame
                    // the row's amount is drawn at its end or in its column, never both
                    amount: !slot.stacked && slot.showAmount ? slot.amount : ""
                    noAmount: slot.noAmount
                    lineHeight: slot.lineHeight
                    screenWidth: list.width
                    TextMetrics {
                        id: implicitWidthHint
                        font: AppTypography.reportMetric(list.ctx).font
                        text: !slot.stacked && slot.showAmount ? (slot.noAmount ? "Not recorded" : slot.amount) : ""
                    }
                }
                VText {
                    id: chevron
                    anchors.right: parent.right
                    anchors.verticalCenter: column.verticalCenter
                    color: list.frame.accentColor
                    font.pixelSize: 22 * AppTypography.scale
                    text: "›"
                    Accessible.ignored: true
                }
                TapHandler { onTapped: list.frame.tap(slot.action) }
                Rectangle {
                    anchors.fill: parent
                    visible: entry.activeFocus
                    color: "transparent"
                    border.color: list.frame.accentColor
                    border.width: 2
                    radius: 6
                }
            }
        }
    }
}
