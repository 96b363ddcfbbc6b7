pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Expenses

// Expenses booked against paid, on one of its three levels: the company (period control, export and
// "What is counted?", loading, the retry, the reason of an unavailable answer), one head or one party
// of a head. One list: what stands above the rows rides in its header, so only the rows in view are made.
// The state words and decides everything.
//   level ("company", "head", "party"); call, listingId, wording, tags, companyGuid, companyName, fromYmd,
//   toYmd; item and headName for a head or party.
Rectangle {
    id: screen
    objectName: "expenseSettlementScreen"
    property alias screenState: viewState
    property string level: "company"
    property var call: null
    property string listingId
    property string wording
    property var tags: null
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var item: null
    property string headName
    color: AppColors.page

    ExpenseSettlementScreenState {
        id: viewState
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({
        level: level, call: call, listingId: listingId, wording: wording, tags: tags, companyGuid: companyGuid,
        companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, item: item, headName: headName
    })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)
    readonly property bool company: viewState.level === ExpenseSettlementScreenState.Company
    readonly property bool ready: viewState.phase === ExpenseSettlementScreenState.Ready

    // A label and its exact amount on one line, or the label above the amount when text is large.
    component MoneyLine: Item {
        id: line
        property string label
        property string amount
        property string name: ""
        objectName: name
        width: parent ? parent.width : 0
        implicitHeight: viewState.stackedLines ? labelText.implicitHeight + 2 + amountText.implicitHeight
                                               : Math.max(labelText.implicitHeight, amountText.implicitHeight)
        StyledText {
            id: labelText
            role: "reportBody"
            width: viewState.stackedLines ? parent.width : Math.max(0, parent.width - amountText.width - 12)
            wrapMode: Text.Wrap
            text: line.label
        }
        StyledText {
            id: amountText
            objectName: line.name.length > 0 ? line.name + "-amount" : ""
            role: "reportExact"
            x: parent.width - width
            y: viewState.stackedLines ? labelText.implicitHeight + 2 : 0
            width: Math.min(implicitWidth, viewState.stackedLines ? parent.width : parent.width * 0.6)
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            // A long amount may break after a digit-group comma.
            text: line.amount.replace(/,/g, ",\u200B")
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        inlineStates: true
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "expense-settlement-title"
            actions: viewState.actions
            z: 1
            onTriggered: (name) => viewState.triggerAction(name)
        }

        ListView {
            id: body
            objectName: "expense-settlement-body"
            width: parent.width
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            cacheBuffer: 400
            ScrollBar.vertical: ScrollBar { onPressedChanged: if (pressed) body.pinTop = false }
            // The page starts at its top and stays there while its header grows as the reply fills it, until the
            // user scrolls.
            property bool pinTop: true
            onMovementStarted: pinTop = false
            onOriginYChanged: if (pinTop) contentY = originY
            model: screen.ready ? viewState.rows : null

            ViewPart {
                id: bodyHead
                sourceComponent: Component {
                    Item {
                        width: body.width
                        height: bodyHeadRoot.height
                        Column {
                            id: bodyHeadRoot
                            x: screen.bodyX
                            width: screen.bodyWidth
                            spacing: 12
                            Item { width: 1; height: 4 }

                            OnbLedgerName {
                                objectName: "expense-settlement-subject"
                                visible: !screen.company
                                width: parent.width
                                name: viewState.subjectName
                            }
                            StyledText {
                                visible: viewState.level === ExpenseSettlementScreenState.Party
                                role: "reportBody"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: viewState.headName
                            }
                            OnbLedgerName {
                                objectName: "expense-settlement-company"
                                width: parent.width
                                name: viewState.companyName
                            }
                            FinalDateControl {
                                objectName: "expense-settlement-period"
                                visible: screen.company
                                width: parent.width
                                showShortcuts: false
                                rangeKey: "final-date-applied"
                                selection: viewState.selection
                                onPeriodChosen: (period) => viewState.applyPeriodMap(period)
                            }
                            StyledText {
                                objectName: "expense-settlement-period-text"
                                visible: !screen.company
                                role: "reportBody"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: viewState.periodText
                            }
                            Item {
                                objectName: "expense-settlement-loading"
                                visible: viewState.phase === ExpenseSettlementScreenState.Loading
                                width: parent.width
                                height: 96
                                BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                            }
                            Column {
                                objectName: "expense-settlement-message"
                                visible: viewState.phase === ExpenseSettlementScreenState.Failed
                                         || viewState.phase === ExpenseSettlementScreenState.Unavailable
                                width: parent.width
                                spacing: 8
                                StyledText {
                                    objectName: "expense-settlement-message-text"
                                    role: "reportBody"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: viewState.messageText
                                }
                                RetryAction {
                                    objectName: "expense-settlement-retry"
                                    visible: viewState.phase === ExpenseSettlementScreenState.Failed
                                    onRetried: viewState.retry()
                                    // The link look: the strong label, underlined, the whole padded line pressable.
                                    font: AppTypography.style("labelStrong", AppTypography.context).font
                                    color: AppTypography.style("labelStrong", AppTypography.context).color
                                    padding: 0
                                    minHeight: 0
                                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                                }
                            }
                            // The summary block: the hero on the company page, "Booked" on the others.
                            OnbCard {
                                objectName: "expense-settlement-summary"
                                visible: screen.ready
                                width: parent.width
                                Column {
                                    width: parent.width
                                    spacing: 10
                                    StyledText {
                                        visible: viewState.summary.hero === true
                                        role: "reportSection"
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: "Expenses booked"
                                    }
                                    QbSummaryMoney {
                                        objectName: "expense-settlement-hero"
                                        visible: viewState.summary.hero === true
                                        width: parent.width
                                        hero: true
                                        showExact: true
                                        value: viewState.summary.hasHeroValue ? viewState.summary.heroValue : null
                                    }
                                    StyledText {
                                        visible: viewState.summary.hero === true
                                        role: "reportBody"
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: "Payment status at period end"
                                    }
                                    MoneyLine {
                                        visible: viewState.summary.hero !== true
                                        name: "expense-settlement-booked"
                                        label: "Booked"
                                        amount: viewState.summary.booked || ""
                                    }
                                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                    MoneyLine { name: "expense-settlement-paid"; label: "Paid incl. TDS"; amount: viewState.summary.paid || "" }
                                    MoneyLine {
                                        name: "expense-settlement-unpaid"
                                        label: viewState.summary.unpaidLabel || ""
                                        amount: viewState.summary.unpaid || ""
                                    }
                                    MoneyLine {
                                        visible: viewState.summary.matching === true
                                        name: "expense-settlement-unmatched"
                                        label: "Still to be matched"
                                        amount: viewState.summary.unmatched || ""
                                    }
                                    StyledText {
                                        objectName: "expense-settlement-unmatched-note"
                                        visible: viewState.summary.matching === true
                                        role: "reportBody"
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: "Unmatched bookings are not an unpaid balance."
                                    }
                                    Rectangle { visible: split.visible; width: parent.width; height: 1; color: AppColors.border }
                                    QbFoldOut {
                                        id: split
                                        name: "expense-settlement-split"
                                        visible: viewState.summary.split === true
                                        width: parent.width
                                        title: "Bank & TDS split"
                                        Column {
                                            width: parent.width
                                            spacing: 8
                                            MoneyLine { label: "Bank / cash payment"; amount: viewState.summary.proved || "" }
                                            MoneyLine { label: "TDS / tax deducted"; amount: viewState.summary.deductions || "" }
                                        }
                                    }
                                }
                            }
                            OnbCard {
                                objectName: "expense-settlement-empty"
                                visible: screen.ready && viewState.emptyText.length > 0
                                width: parent.width
                                StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.emptyText }
                            }
                            Item { width: 1; height: 4 }
                        }
                    }
                }
            }
            header: bodyHead.component

            delegate: Item {
                id: slot
                required property int index
                required property string key
                required property int kind
                required property string cardTitle
                required property bool cardEnd
                required property bool divided
                required property string title
                required property bool tappable
                required property string narration
                required property var lines
                required property var links
                objectName: key
                x: screen.bodyX
                width: screen.bodyWidth
                height: cardHead.height + block.height + (cardEnd ? 12 : 0)

                // The card: one bordered shape per row, cut to the row, so only a card's first and last rows show
                // its rounded corners.
                Item {
                    id: cut
                    width: parent.width
                    height: parent.height - (slot.cardEnd ? 12 : 0)
                    clip: true
                    Rectangle {
                        y: slot.cardTitle.length > 0 ? 0 : -16
                        width: parent.width
                        height: cut.height - y + (slot.cardEnd ? 0 : 16)
                        radius: 16
                        color: AppColors.card
                        border.width: 1
                        border.color: AppColors.border
                    }
                }
                Column {
                    id: cardHead
                    visible: slot.cardTitle.length > 0
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    StyledText {
                        objectName: "expense-settlement-card-" + slot.index
                        role: "reportSection"
                        x: 16
                        topPadding: 16
                        bottomPadding: 12
                        width: parent.width - 32
                        wrapMode: Text.Wrap
                        text: slot.cardTitle
                    }
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                }
                Rectangle {
                    visible: slot.divided
                    y: cardHead.height
                    x: 16
                    width: parent.width - 32
                    height: 1
                    color: AppColors.border
                }
                Column {
                    id: block
                    x: 16
                    y: cardHead.height
                    width: parent.width - 32
                    topPadding: 12
                    bottomPadding: 12
                    spacing: 6
                    Item {
                        width: parent.width
                        height: Math.max(titleText.implicitHeight, slot.tappable ? 24 : 0)
                        StyledText {
                            id: titleText
                            objectName: slot.key + "-title"
                            role: "reportName"
                            width: parent.width - (slot.tappable ? 28 : 0)
                            wrapMode: Text.Wrap
                            text: slot.title
                        }
                        InfoSheetGlyph {
                            visible: slot.tappable
                            x: parent.width - 18
                            y: 2
                            width: 18
                            height: 18
                            kind: "chevronRight"
                            color: AppColors.accent
                        }
                        VTapArea {
                            enabled: slot.tappable
                            visible: slot.tappable
                            Accessible.name: slot.title
                            onTapped: viewState.tapRow(slot.key)
                        }
                    }
                    StyledText {
                        visible: slot.narration.length > 0
                        role: "reportBody"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: slot.narration
                    }
                    Repeater {
                        // The row's few money lines and sentences.
                        model: slot.lines
                        delegate: Item {
                            id: cellDelegate
                            required property var modelData
                            width: block.width
                            height: modelData.money ? moneyLine.implicitHeight : lineText.implicitHeight
                            MoneyLine {
                                id: moneyLine
                                visible: cellDelegate.modelData.money
                                label: cellDelegate.modelData.label
                                amount: cellDelegate.modelData.amount
                            }
                            StyledText {
                                id: lineText
                                visible: !cellDelegate.modelData.money
                                role: "reportBody"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: cellDelegate.modelData.text
                            }
                        }
                    }
                    Repeater {
                        // One button for each linked payment or adjustment.
                        model: slot.links
                        delegate: Item {
                            id: link
                            required property var modelData
                            objectName: modelData.key
                            width: block.width
                            height: Math.max(44, linkText.implicitHeight + 12)
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                QbGlyph { width: 18; height: 18; kind: "receipt"; color: AppColors.accent; anchors.verticalCenter: parent.verticalCenter }
                                StyledText {
                                    id: linkText
                                    role: "reportAction"
                                    color: AppColors.accent
                                    width: Math.min(implicitWidth, link.width - 26)
                                    wrapMode: Text.Wrap
                                    text: "Linked payment / adjustment"
                                }
                            }
                            VTapArea {
                                Accessible.name: "Linked payment / adjustment"
                                onTapped: viewState.tapLink(slot.key, link.modelData.guid)
                            }
                        }
                    }
                }
            }

            ViewPart {
                id: bodyFoot
                sourceComponent: Component { Item { width: 1; height: 32 } }
            }
            footer: bodyFoot.component
        }
    }
}
