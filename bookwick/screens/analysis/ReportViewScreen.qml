pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Analysis
import Velmora.StatementSheet

// A statement as the cloud saved it: the header band with the company and its period control, then the
// trial balance, balance sheet or profit and loss view the width calls for (wide from 600).
Item {
    id: screen
    objectName: "reportViewScreen"
    property alias screenState: viewState
    property string reportType: "ReportType.trialBalance"
    readonly property real s: AppTypography.scale

    ReportViewScreenState { id: viewState }
    onWidthChanged: viewState.setWidth(width)

    PeriodSheet { id: periodSheet; screenState: viewState }

    ReportPage {
        id: page
        anchors.fill: parent
        reportState: viewState
        title: viewState.title
        color: AppColors.background
        barItem: AnalysisBar { title: viewState.title; onRefreshed: viewState.refresh() }
        loadingContent: BusyIndicator { objectName: "reportLoading"; anchors.centerIn: parent; running: page.loadingShown }
        emptyContent: Column {
            objectName: "reportEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            spacing: 8
            VText { anchors.horizontalCenter: parent.horizontalCenter; text: "📥"; font.pixelSize: 36 * screen.s }
            VText {
                objectName: "reportEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.emptyTitle
                font.pixelSize: 15 * screen.s
                font.weight: Font.DemiBold
            }
            VText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Sync the company to pull it from Tally."
                font.pixelSize: 13 * screen.s
                color: AppColors.mutedText
            }
        }

        Item {
            anchors.fill: parent

            // The header band: the company and the period control.
            Rectangle {
                id: band
                objectName: "reportHeaderBand"
                width: parent.width
                height: bandColumn.implicitHeight + 20
                color: AppColors.surface
                Column {
                    id: bandColumn
                    x: 16
                    y: 10
                    width: parent.width - 32
                    spacing: 6
                    VText {
                        objectName: "reportCompanyName"
                        width: parent.width
                        text: viewState.companyName
                        font.pixelSize: 15 * screen.s
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        objectName: "reportPeriodControl"
                        visible: viewState.kind !== ReportViewScreenState.ProfitLoss
                        width: parent.width
                        height: Math.max(40, controlRow.implicitHeight + 16)
                        radius: 10
                        color: AppColors.pillBg
                        Row {
                            id: controlRow
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            VText { text: "📅"; font.pixelSize: 14 * screen.s }
                            VText {
                                objectName: "reportPeriodText"
                                text: viewState.periodText
                                font.pixelSize: 14 * screen.s
                                font.weight: Font.DemiBold
                            }
                        }
                        VText {
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Change"
                            font.pixelSize: 13 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.brandInk
                        }
                        VTapArea { Accessible.name: viewState.periodText + " · Change"; onTapped: periodSheet.open() }
                    }
                    VComboBox {
                        objectName: "reportPeriodDropdown"
                        visible: viewState.kind === ReportViewScreenState.ProfitLoss
                        width: Math.min(parent.width, 320)
                        model: viewState.periodLabels
                        currentIndex: viewState.selectedIndex
                        font.pixelSize: 14 * screen.s
                        onActivated: (index) => viewState.choosePeriod(index)
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
            }

            BoundLoader {
                id: body
                objectName: "reportBody"
                y: band.height
                width: parent.width
                height: parent.height - band.height
                sourceComponent: viewState.kind === ReportViewScreenState.TrialBalance
                                 ? (viewState.wide ? tbTable : statement)
                                 : viewState.kind === ReportViewScreenState.BalanceSheet
                                   ? (viewState.wide ? bsPanels : statement)
                                   : (viewState.wide ? plTwoSided : plPanels)
            }
        }
    }

    // ---- trial balance, wide: the table with its totals and banner ----
    Component {
        id: tbTable
        Item {
            objectName: "tbTable"
            Rectangle {
                id: card
                x: 12
                y: 12
                width: parent.width - 24
                height: parent.height - 24 - (bannerBox.visible ? bannerBox.height + 8 : 0)
                radius: 12
                color: AppColors.surface
                border.color: AppColors.line
                clip: true
                Row {
                    id: headRow
                    x: 12
                    width: card.width - 24
                    height: Math.max(40, 24 * screen.s + 12)
                    VText { width: headRow.width - 240; anchors.verticalCenter: parent.verticalCenter; text: "Particulars"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                    VText { width: 120; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: "Debit"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                    VText { width: 120; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: "Credit"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                }
                ListView {
                    id: rows
                    objectName: "tbRows"
                    y: headRow.height
                    width: card.width
                    height: card.height - headRow.height - totals.height
                    clip: true
                    model: viewState.tbRows
                    delegate: Rectangle {
                        id: line
                        objectName: "tbRow"
                        required property string name
                        required property string kind
                        required property string debit
                        required property color debitColor
                        required property string credit
                        required property color creditColor
                        width: rows.width
                        height: Math.max(40, nameCol.implicitHeight + 14)
                        color: "transparent"
                        Column {
                            id: nameCol
                            x: 12
                            width: line.width - 24 - 240
                            anchors.verticalCenter: parent.verticalCenter
                            VText { objectName: "tbRowName"; width: parent.width; text: line.name; font.pixelSize: 13 * screen.s; elide: Text.ElideRight }
                            VText { visible: line.kind !== ""; width: parent.width; text: line.kind; font.pixelSize: 11 * screen.s; color: AppColors.mutedText; elide: Text.ElideRight }
                        }
                        VText { objectName: "tbRowDebit"; x: line.width - 252; width: 120; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: line.debit; color: line.debitColor; font.pixelSize: 13 * screen.s }
                        VText { objectName: "tbRowCredit"; x: line.width - 132; width: 120; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: line.credit; color: line.creditColor; font.pixelSize: 13 * screen.s }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                        VTapArea { Accessible.name: line.name; onTapped: viewState.openGroup(line.name) }
                    }
                    VText {
                        objectName: "tbNoLines"
                        visible: rows.count === 0
                        anchors.centerIn: parent
                        text: "No lines in this period"
                        color: AppColors.mutedText
                        font.pixelSize: 13 * screen.s
                    }
                }
                Rectangle {
                    id: totals
                    y: card.height - height
                    width: card.width
                    height: Math.max(44, 24 * screen.s + 16)
                    color: AppColors.pillBg
                    VText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Total"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                    VText { objectName: "tbDebitTotal"; x: totals.width - 252; width: 120; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: viewState.tbDebitTotal; color: AppColors.badgeLossInk; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                    VText { objectName: "tbCreditTotal"; x: totals.width - 132; width: 120; anchors.verticalCenter: parent.verticalCenter; horizontalAlignment: Text.AlignRight; text: viewState.tbCreditTotal; color: AppColors.badgeGainInk; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                }
            }
            Rectangle {
                id: bannerBox
                objectName: "tbBanner"
                visible: viewState.banner !== ""
                x: 12
                y: card.y + card.height + 8
                width: parent.width - 24
                height: bannerText.implicitHeight + 20
                radius: 10
                color: AppColors.analysisBannerFill
                VText { id: bannerText; objectName: "tbBannerText"; x: 12; width: parent.width - 24; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap; text: "⚠ " + viewState.banner; color: AppColors.analysisBannerInk; font.weight: Font.DemiBold; font.pixelSize: 13 * screen.s }
            }
        }
    }

    // ---- the narrow forms of the trial balance and the balance sheet: the statement sheet ----
    Component {
        id: statement
        Flickable {
            objectName: "statementPage"
            contentHeight: sheetColumn.implicitHeight + 32
            clip: true
            Column {
                id: sheetColumn
                width: Math.min(parent.width - 32, 720)
                x: (parent.width - width) / 2
                y: 16
                spacing: 12
                Row {
                    objectName: "tbModeToggle"
                    visible: viewState.kind === ReportViewScreenState.TrialBalance
                    width: parent.width
                    Repeater {
                        // The toggle's two segments.
                        model: [{ label: "Closing balance", turnover: false }, { label: "Debit & credit turnover", turnover: true }]
                        delegate: Rectangle {
                            id: segment
                            required property var modelData
                            readonly property bool current: viewState.showTurnover === modelData.turnover
                            objectName: modelData.turnover ? "tbModeTurnover" : "tbModeClosing"
                            width: sheetColumn.width / 2
                            height: Math.max(40, segText.implicitHeight + 16)
                            radius: 10
                            color: current ? AppColors.brandInk : AppColors.pillBg
                            VText { id: segText; anchors.centerIn: parent; width: parent.width - 12; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: segment.modelData.label; color: segment.current ? AppColors.surface : AppColors.text; font.pixelSize: 13 * screen.s; font.weight: Font.DemiBold }
                            VTapArea { Accessible.name: segment.modelData.label; onTapped: viewState.setShowTurnover(segment.modelData.turnover) }
                        }
                    }
                }
                StatementSheet {
                    width: parent.width
                    leftHeading: viewState.kind === ReportViewScreenState.TrialBalance ? "DEBIT ₹" : "LIABILITIES ₹"
                    rightHeading: viewState.kind === ReportViewScreenState.TrialBalance ? "CREDIT ₹" : "ASSETS ₹"
                    sections: viewState.sections
                }
                StatementTieLine { width: parent.width; sentence: viewState.tieSentence; issues: viewState.tieIssues }
                StatementFootnote { width: parent.width; extra: viewState.footnote }
            }
        }
    }

    // ---- balance sheet, wide: Liabilities and Assets side by side ----
    component SidePanel: Rectangle {
        id: panel
        property string heading
        property var rowModel
        property string total
        property string prefix
        property bool totalShown: true
        radius: 12
        color: AppColors.surface
        border.color: AppColors.line
        implicitHeight: panelColumn.implicitHeight
        Column {
            id: panelColumn
            width: parent.width
            Item {
                width: parent.width
                height: Math.max(40, headText.implicitHeight + 16)
                VText { id: headText; x: 12; anchors.verticalCenter: parent.verticalCenter; text: panel.heading; font.weight: Font.Bold; font.pixelSize: 14 * screen.s }
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.line }
            Repeater {
                // The page scrolls as a whole: every row of a panel is built at once.
                model: panel.rowModel
                delegate: Rectangle {
                    id: bsRow
                    objectName: panel.prefix + "Row"
                    required property string name
                    required property string amount
                    required property color ink
                    required property color band
                    required property bool bold
                    width: panelColumn.width
                    height: Math.max(36, rowName.implicitHeight + 12)
                    color: bsRow.band
                    VText { id: rowName; objectName: panel.prefix + "RowName"; x: 12; width: parent.width - amountText.implicitWidth - 36; anchors.verticalCenter: parent.verticalCenter; text: bsRow.name; color: bsRow.ink; font.weight: bsRow.bold ? Font.Bold : Font.Normal; font.pixelSize: 13 * screen.s; wrapMode: Text.Wrap }
                    VText { id: amountText; objectName: panel.prefix + "RowAmount"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: bsRow.amount; color: bsRow.ink; font.weight: bsRow.bold ? Font.Bold : Font.DemiBold; font.pixelSize: 13 * screen.s }
                    VTapArea { Accessible.name: bsRow.name; onTapped: viewState.openGroup(bsRow.name) }
                }
            }
            Rectangle {
                visible: panel.totalShown
                width: parent.width
                height: Math.max(40, 24 * screen.s + 12)
                color: AppColors.pillBg
                radius: 12
                VText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Total"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                VText { objectName: panel.prefix + "Total"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: panel.total; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
            }
        }
    }

    Component {
        id: bsPanels
        Flickable {
            objectName: "bsPanels"
            contentHeight: panels.height + 24 + (diff.visible ? diff.height + 12 : 0)
            clip: true
            Row {
                id: panels
                x: 12
                y: 12
                spacing: 12
                readonly property real half: (parent.width - 36) / 2
                height: Math.max(liab.implicitHeight, assets.implicitHeight)
                SidePanel { id: liab; width: panels.half; height: panels.height; heading: "Liabilities"; rowModel: viewState.leftRows; total: viewState.leftTotal; prefix: "bsLiability" }
                SidePanel { id: assets; width: panels.half; height: panels.height; heading: "Assets"; rowModel: viewState.rightRows; total: viewState.rightTotal; prefix: "bsAsset" }
            }
            Rectangle {
                id: diff
                objectName: "bsBanner"
                visible: viewState.banner !== ""
                x: 12
                y: panels.y + panels.height + 12
                width: parent.width - 24
                height: diffText.implicitHeight + 20
                radius: 10
                color: AppColors.analysisBannerFill
                VText { id: diffText; objectName: "bsBannerText"; anchors.centerIn: parent; text: "⚠ " + viewState.banner; color: AppColors.analysisBannerInk; font.weight: Font.DemiBold; font.pixelSize: 13 * screen.s }
            }
        }
    }

    // ---- profit and loss, wide: expenses against income, closed by the balancing line ----
    component SideList: Item {
        id: sideList
        property var rowModel
        property color ink
        property string prefix
        ListView {
            id: sideView
            anchors.fill: parent
            clip: true
            model: sideList.rowModel
            delegate: Item {
                id: plRow
                objectName: sideList.prefix + "Row"
                required property string name
                required property string kind
                required property string amount
                required property bool bold
                width: sideView.width
                height: Math.max(40, plName.implicitHeight + 14)
                Column {
                    id: plName
                    x: 12
                    width: parent.width - plAmount.implicitWidth - 36
                    anchors.verticalCenter: parent.verticalCenter
                    VText { objectName: sideList.prefix + "RowName"; width: parent.width; text: plRow.name; font.weight: plRow.bold ? Font.Bold : Font.Normal; font.pixelSize: 13 * screen.s; elide: Text.ElideRight }
                    VText { visible: plRow.kind !== ""; width: parent.width; text: plRow.kind; color: AppColors.mutedText; font.pixelSize: 11 * screen.s; elide: Text.ElideRight }
                }
                VText { id: plAmount; objectName: sideList.prefix + "RowAmount"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: plRow.amount; color: sideList.ink; font.pixelSize: 13 * screen.s }
            }
        }
        VText { visible: sideView.count === 0; anchors.centerIn: parent; text: "–"; color: AppColors.mutedText }
    }

    Component {
        id: plTwoSided
        Rectangle {
            objectName: "plTwoSided"
            color: AppColors.surface
            readonly property real half: width / 2
            Item {
                id: heads
                width: parent.width
                height: Math.max(40, 24 * screen.s + 12)
                VText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Expenses (Dr)"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
                VText { x: parent.width / 2 + 12; anchors.verticalCenter: parent.verticalCenter; text: "Income (Cr)"; font.weight: Font.Bold; font.pixelSize: 13 * screen.s }
            }
            SideList { y: heads.height; width: parent.half; height: parent.height - heads.height - foot.height; rowModel: viewState.leftRows; ink: AppColors.badgeLossInk; prefix: "plExpense" }
            SideList { x: parent.half; y: heads.height; width: parent.half; height: parent.height - heads.height - foot.height; rowModel: viewState.rightRows; ink: AppColors.badgeGainInk; prefix: "plIncome" }
            Rectangle { x: parent.half; width: 1; height: parent.height; color: AppColors.line }
            Rectangle {
                id: foot
                y: parent.height - height
                width: parent.width
                height: Math.max(44, 24 * screen.s + 16)
                color: AppColors.pillBg
                VText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Total"; font.weight: Font.Bold; color: AppColors.badgeLossInk; font.pixelSize: 13 * screen.s }
                VText { objectName: "plExpensesTotal"; x: parent.width / 2 - width - 12; anchors.verticalCenter: parent.verticalCenter; text: viewState.leftTotal; font.weight: Font.Bold; color: AppColors.badgeLossInk; font.pixelSize: 13 * screen.s }
                VText { x: parent.width / 2 + 12; anchors.verticalCenter: parent.verticalCenter; text: "Total"; font.weight: Font.Bold; color: AppColors.badgeGainInk; font.pixelSize: 13 * screen.s }
                VText { objectName: "plIncomeTotal"; x: parent.width - width - 12; anchors.verticalCenter: parent.verticalCenter; text: viewState.rightTotal; font.weight: Font.Bold; color: AppColors.badgeGainInk; font.pixelSize: 13 * screen.s }
            }
        }
    }

    // ---- profit and loss, narrow: the result card over the income and expenses panels ----
    Component {
        id: plPanels
        Flickable {
            objectName: "plPanels"
            contentHeight: plColumn.implicitHeight + 32
            clip: true
            Column {
                id: plColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14
                Rectangle {
                    objectName: "plResultCard"
                    width: parent.width
                    height: resultColumn.implicitHeight + 24
                    radius: 12
                    color: viewState.profit ? AppColors.analysisProfitTint : AppColors.analysisLossTint
                    Column {
                        id: resultColumn
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        VText { objectName: "plResultLabel"; anchors.right: parent.right; text: viewState.resultLabel; color: viewState.profit ? AppColors.badgeGainInk : AppColors.badgeLossInk; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold }
                        VText { objectName: "plResultAmount"; anchors.right: parent.right; text: viewState.resultAmount; color: viewState.profit ? AppColors.badgeGainInk : AppColors.badgeLossInk; font.pixelSize: 26 * screen.s; font.weight: Font.Bold }
                    }
                }
                SidePanel { width: parent.width; heading: "Income (Cr)"; rowModel: viewState.leftRows; prefix: "plIncomePanel"; totalShown: false }
                SidePanel { width: parent.width; heading: "Expenses (Dr)"; rowModel: viewState.rightRows; prefix: "plExpensePanel"; totalShown: false }
            }
        }
    }

    Component.onCompleted: {
        viewState.setWidth(width)
        viewState.open(reportType)
    }
}
