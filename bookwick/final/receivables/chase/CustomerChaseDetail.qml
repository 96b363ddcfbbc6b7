pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Chase

// One customer's chase detail: his full balance, the split card, the bills of the chosen bucket with why
// each counts there, and the doors to his ledger and the overdue history.
Flickable {
    id: page
    objectName: "chase-detail-" + (detail ? detail.ledgerGuid : "")
    property var detail
    property real bodyWidth: width - 32
    readonly property bool stacked: AppTypography.scale * 14 > 20
    contentHeight: column.height + 32
    clip: true
    ScrollBar.vertical: ScrollBar {}
    ChaseTones { id: tones }
    function tone(name) { return tones.colour(name, AppTypography.isDark) }
    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }
    Connections {
        target: page.detail
        function onSnack(text) { snackText.text = text; snack.visible = true; snackTimer.restart() }
    }

    Column {
        id: column
        width: page.bodyWidth
        x: (page.width - width) / 2
        y: 16
        spacing: 12
        Line { text: page.detail.companyLine }
        VButton {
            look: FinalLooks.asOn; text: AuditDates.asOnLabel(page.detail.asOn); iconName: "calendar"
            onTapped: page.screenStateOf(page).chooseAsOn()
        }
        Line { role: "reportTitle"; text: page.detail.name }
        Item {
            visible: page.detail.basisHtml.length > 0
            width: parent.width
            height: Math.max(basis.height, countingInfo.height)
            Text {
                id: basis
                objectName: "chase-basis"
                width: parent.width - countingInfo.width - 4
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font: AppTypography.reportBody(AppTypography.context).font
                color: AppColors.ink
                text: page.detail.basisHtml
            }
            Item {
                id: countingInfo
                objectName: "chase-counting-info"
                anchors.right: parent.right
                width: 32
                height: 28
                StyledText { anchors.centerIn: parent; role: "reportAction"; size: 18; tint: AppColors.accent; text: "ⓘ" }
                VTapArea { Accessible.name: "How these bills are counted"; onTapped: page.detail.openCounting(); HoverHandler { id: countingHover } }
                VToolTip { text: "How these bills are counted"; visible: countingHover.hovered; delay: 500 }
            }
        }
        Line { role: "reportKicker"; text: "Full balance" }
        StyledText { objectName: "chase-full-balance"; role: "reportHero"; text: page.detail.fullBalance }
        QbExactAmount { objectName: "chase-full-exact"; visible: page.detail.fullExact.length > 0; style: AppTypography.reportExact(AppTypography.context); text: page.detail.fullExact }

        StockDetailCard {
            objectName: "chase-split-card"
            spacing: 8
            Row {
                id: splitBar
                objectName: "chase-split-bar"
                visible: page.detail.splitBar.count > 0
                width: parent.width
                height: 8
                spacing: 2
                readonly property real room: Math.max(0, width - 2 * Math.max(0, page.detail.splitBar.count - 1))
                Repeater {
                    model: page.detail.splitBar
                    delegate: Rectangle {
                        required property var line
                        width: splitBar.room * line.fraction
                        height: 8
                        radius: 4
                        color: page.tone(line.tone)
                    }
                }
            }
            Repeater {
                model: page.detail.bucketRows
                delegate: Rectangle {
                    id: bucketRow
                    required property var line
                    objectName: "chase-bucket-" + line.bucket
                    width: parent ? parent.width : 0
                    height: bucketBody.height + 12
                    radius: 8
                    color: line.chosen ? Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.07) : "transparent"
                    border.width: line.chosen ? 1 : 0
                    border.color: AppColors.accent
                    Accessible.selected: line.chosen
                    Item {
                        id: bucketBody
                        x: 8
                        y: 6
                        width: parent.width - 16
                        height: page.stacked ? labelColumn.height + amountColumn.height : Math.max(labelColumn.height, amountColumn.height)
                        Rectangle { y: 6; width: 10; height: 10; radius: 2; color: page.tone(bucketRow.line.tone) }
                        Column {
                            id: labelColumn
                            x: 18
                            width: page.stacked ? parent.width - 18 : parent.width - 18 - amountColumn.width - 8
                            StyledText { role: "reportName"; tint: bucketRow.line.chosen ? AppColors.accent : AppColors.ink; text: bucketRow.line.label }
                            StyledText { role: "caption"; tint: AppColors.muted; text: bucketRow.line.bills }
                        }
                        Column {
                            id: amountColumn
                            x: parent.width - width
                            y: page.stacked ? labelColumn.height : 0
                            StyledText { anchors.right: parent.right; role: "reportMetric"; text: bucketRow.line.short }
                            QbExactAmount { visible: bucketRow.line.exact.length > 0; anchors.right: parent.right; width: implicitWidth; align: Text.AlignRight; text: bucketRow.line.exact }
                        }
                    }
                    VTapArea { Accessible.name: bucketRow.line.label; onTapped: page.detail.selectBucket(bucketRow.line.bucket) }
                }
            }
            Repeater {
                model: page.detail.extraLines
                delegate: Item {
                    id: extraLineDelegate
                    required property var line
                    width: parent ? parent.width : 0
                    height: Math.max(extraLabel.height, extraAmount.height)
                    StyledText { id: extraLabel; x: 18; width: parent.width - 18 - extraAmount.width - 8; wrapMode: Text.Wrap; role: "caption"; tint: AppColors.reportSupport; text: extraLineDelegate.line.label }
                    QbExactAmount { id: extraAmount; anchors.right: parent.right; width: implicitWidth; align: Text.AlignRight; text: extraLineDelegate.line.short }
                }
            }
        }

        Line { role: "reportSection"; text: page.detail.sectionTitle }
        Line { objectName: "chase-caption"; text: page.detail.caption }
        Rectangle {
            objectName: "chase-bill-card"
            visible: page.detail.bills.count > 0
            width: parent.width
            height: billsColumn.height
            radius: 12
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
            Column {
                id: billsColumn
                width: parent.width
                Repeater {
                    model: page.detail.bills
                    delegate: Item {
                        id: bill
                        required property var line
                        required property string rowKey
                        required property int index
                        objectName: rowKey
                        readonly property bool wide: width >= amountProbe.implicitWidth + 80 * AppTypography.scale + 40
                        width: billsColumn.width
                        height: billBody.height + 20
                        Rectangle { visible: bill.index > 0; width: parent.width; height: 1; color: AppColors.border }
                        StyledText { id: amountProbe; visible: false; role: "reportMetric"; text: bill.line.amount }
                        VTapArea { Accessible.name: bill.line.title; onTapped: page.detail.openJourney(bill.line.position) }
                        Column {
                            id: billBody
                            x: 12
                            y: 10
                            width: parent.width - 24
                            spacing: 4
                            Item {
                                width: parent.width
                                height: bill.wide ? Math.max(titleBlock.height, amountRow.height) : titleBlock.height + amountRow.height
                                Column {
                                    id: titleBlock
                                    width: bill.wide ? parent.width - amountRow.width - 8 : parent.width
                                    StyledText { objectName: "chase-entry-name-" + bill.line.entryKey; width: parent.width; wrapMode: Text.Wrap; role: "reportName"; text: bill.line.title }
                                    StyledText { visible: bill.line.subtitle.length > 0; role: "caption"; tint: AppColors.muted; text: bill.line.subtitle }
                                }
                                Row {
                                    id: amountRow
                                    x: parent.width - width
                                    y: bill.wide ? 0 : titleBlock.height
                                    spacing: 6
                                    QbExactAmount { objectName: "chase-entry-amount-" + bill.line.entryKey; width: implicitWidth; prominent: true; text: bill.line.amount }
                                    StyledText { objectName: "chase-entry-arrow-" + bill.line.entryKey; role: "reportAction"; tint: AppColors.accent; text: "›" }
                                }
                            }
                            Line { role: "caption"; tint: AppColors.muted; text: bill.line.facts }
                            Flow {
                                objectName: "chase-entry-reason-" + bill.line.entryKey
                                visible: bill.line.reasonShown
                                width: parent.width
                                StyledText { width: Math.min(implicitWidth, billBody.width); wrapMode: Text.Wrap; role: "reportBody"; tint: AppColors.ink; text: bill.line.reasonLead }
                                StyledText {
                                    role: "reportBody"
                                    weight: bill.line.reasonLate ? Font.DemiBold : Font.Normal
                                    tint: bill.line.reasonLate ? AppColors.dangerFg : AppColors.ink
                                    text: bill.line.reasonTiming
                                }
                            }
                            VButton {
                                look: FinalLooks.linkAction
                                text: "See due-date journey"
                                onTapped: page.detail.openDueJourney(bill.line.position)
                            }
                            Line { visible: bill.line.tax; role: "caption"; text: "Possible tax deduction" }
                            Line { visible: bill.line.doubtful; role: "caption"; tint: AppColors.dangerFg; text: "Doubtful recovery" }
                        }
                    }
                }
            }
        }
        VButton {
            look: FinalLooks.linkAction
            width: Math.min(implicitWidth, parent.width); wrap: true
            objectName: "chase-bills-more"
            visible: text.length > 0
            text: page.detail.moreText
            onTapped: page.detail.loadMore()
        }
        VButton {
            look: FinalLooks.linkAction
            objectName: "chase-open-ledger"
            text: "↗ Open full ledger"
            onTapped: page.detail.openLedger()
        }
        VButton {
            look: FinalLooks.linkAction
            width: Math.min(implicitWidth, parent.width); wrap: true
            objectName: "chase-overdue-history"
            visible: page.detail.historyShown
            text: "📈 How overdue moved month by month"
            onTapped: page.detail.overdueHistory()
        }
        Line { horizontalAlignment: Text.AlignHCenter; text: page.detail.periodLine }
    }

    Rectangle {
        id: snack
        objectName: "chase-snack"
        visible: false
        z: 5
        parent: page
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(page.width - 32, snackText.implicitWidth + 32)
        height: snackText.implicitHeight + 20
        radius: 8
        color: AppColors.snackbarFill
        VText { id: snackText; anchors.centerIn: parent; color: AppColors.inkOnFill; width: parent.width - 32; wrapMode: Text.Wrap }
        Timer { id: snackTimer; interval: 4000; onTriggered: snack.visible = false }
    }
    function screenStateOf(item) {
        let p = item
        while (p && p.screenState === undefined) p = p.parent
        return p ? p.screenState : null
    }
}
