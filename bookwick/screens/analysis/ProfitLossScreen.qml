pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Analysis
import Velmora.StatementSheet

// The trading and profit and loss account: the bar with the period chip, then two cards side by side
// (600 wide or more) or one statement sheet. Texts, sides and colours come from the state.
Item {
    id: screen
    objectName: "profitLossScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool wide: width >= 600
    readonly property bool dark: AppTheme.dark

    ProfitLossScreenState { id: viewState }

    function tone(name) { return screen.dark, viewState.tone(name) }

    Rectangle { anchors.fill: parent; color: AppColors.background }

    // ---- the bar: back, title, the period chip and refresh ----
    Rectangle {
        id: bar
        objectName: "pnlBar"
        width: parent.width
        height: Math.max(56, Math.max(title.implicitHeight, chip.height) + 16)
        color: AppColors.surface
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
        VButton {
            id: back
            objectName: "backButton"
            role: VButton.Secondary
            look: barLook
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "‹ Back"
            accessibleName: "Back"
            onTapped: Navigator.back()
        }
        VText {
            id: title
            objectName: "pnlTitle"
            x: back.x + back.width + 8
            width: Math.max(0, chip.x - x - 8)
            anchors.verticalCenter: parent.verticalCenter
            text: TextKeep.together("Profit & Loss A/c")
            wrapMode: Text.WordWrap
            font.pixelSize: 17 * screen.s
            font.weight: Font.Bold
        }
        Rectangle {
            id: chip
            objectName: "pnl-change-period"
            anchors.right: refresh.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(chipText.implicitWidth + 52, bar.width * 0.5)
            height: Math.max(34, chipText.implicitHeight + 12)
            radius: 17
            color: AppColors.pillBg
            border.color: AppColors.line
            VText { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "📅"; font.pixelSize: 12 * screen.s; Accessible.ignored: true }
            VText {
                id: chipText
                objectName: "pnlPeriodChipText"
                x: 28
                width: parent.width - 50
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.periodChip
                elide: Text.ElideRight
                font.pixelSize: 13 * screen.s
                font.weight: Font.DemiBold
                color: AppColors.brandInk
            }
            VText { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "▾"; font.pixelSize: 12 * screen.s; color: AppColors.brandInk; Accessible.ignored: true }
            VTapArea { Accessible.name: "Change period: " + viewState.periodChip; onTapped: viewState.pickPeriod() }
        }
        VButton {
            id: refresh
            objectName: "pnlRefresh"
            role: VButton.Secondary
            look: barLook
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "⟳"
            accessibleName: "Refresh"
            onTapped: viewState.refresh()
        }
    }

    BusyIndicator {
        objectName: "pnlLoading"
        anchors.centerIn: parent
        visible: viewState.loading
        running: visible
    }

    Flickable {
        id: body
        objectName: "pnlBody"
        y: bar.height
        width: parent.width
        height: parent.height - y
        visible: !viewState.loading && viewState.hasReply
        contentHeight: content.implicitHeight + 32
        clip: true
        opacity: 0
        NumberAnimation { id: fade; target: body; property: "opacity"; from: 0; to: 1; duration: 600; easing.type: Easing.OutCubic }
        property int lastFade: 0
        Component.onCompleted: lastFade = viewState.fadeRun

        Column {
            id: content
            x: 16
            y: 16
            width: body.width - 32
            spacing: 12

            // Only the form that fits is made: the other would build every row again, unseen.
            BoundLoader {
                width: parent.width
                height: item ? item.implicitHeight : 0
                sourceComponent: screen.wide ? wideHead : narrowHead
            }
            Rectangle {
                objectName: "pnlEmptyBanner"
                visible: !viewState.hasData
                width: parent.width
                height: emptyText.implicitHeight + 20
                radius: 10
                color: AppColors.pillBg
                VText { x: 12; y: 10; text: "ⓘ"; font.pixelSize: 14 * screen.s; color: AppColors.brandInk; Accessible.ignored: true }
                VText {
                    id: emptyText
                    objectName: "pnlEmptyText"
                    x: 34
                    y: 10
                    width: parent.width - 46
                    wrapMode: Text.Wrap
                    text: "No transactions found for the selected period. Try a wider date range or sync the latest data from Tally."
                    font.pixelSize: 13 * screen.s
                }
            }

            BoundLoader {
                width: parent.width
                height: item ? item.implicitHeight : 0
                sourceComponent: screen.wide ? wideCards : narrowSheet
            }
        }
    }

    // wide: the header banner
    Component {
        id: wideHead
        Column {
            spacing: 12
            Rectangle {
                objectName: "pnlHeaderBanner"
                width: parent.width
                height: Math.max(headLeft.implicitHeight, netBox.height) + 28
                radius: 12
                color: AppColors.surface
                border.color: AppColors.line
                Column {
                    id: headLeft
                    x: 14
                    y: 14
                    width: parent.width - netBox.width - 42
                    spacing: 6
                    VText { objectName: "pnlCompanyName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap; font.pixelSize: 20 * screen.s; font.weight: Font.Bold }
                    VText { objectName: "pnlPeriodText"; width: parent.width; text: viewState.periodText; wrapMode: Text.Wrap; color: AppColors.mutedText; font.pixelSize: 13 * screen.s }
                    Flow {
                        width: parent.width
                        spacing: 8
                        visible: viewState.chipsShown
                        Repeater {
                            model: [["Sales", viewState.salesChip], ["Purchase", viewState.purchaseChip]]
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "pnlFigureChip"
                                width: chipLine.implicitWidth + 20
                                height: chipLine.implicitHeight + 10
                                radius: height / 2
                                color: AppColors.pillBg
                                VText { id: chipLine; objectName: "pnlFigureChipText"; anchors.centerIn: parent; text: parent.modelData[0] + " " + parent.modelData[1]; font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold }
                            }
                        }
                    }
                }
                Rectangle {
                    id: netBox
                    objectName: "pnlNetBox"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(netLabel.implicitWidth, netAmount.implicitWidth) + 28
                    height: netLabel.implicitHeight + netAmount.implicitHeight + 22
                    radius: 10
                    color: screen.tone(viewState.isProfit ? "profitBand" : "lossBand")
                    border.color: screen.tone(viewState.isProfit ? "profit" : "loss")
                    VText { id: netLabel; objectName: "pnlNetLabel"; x: 14; y: 8; text: viewState.netLabel; color: screen.tone(viewState.isProfit ? "profit" : "loss"); font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold }
                    VText { id: netAmount; objectName: "pnlNetAmount"; x: 14; y: netLabel.y + netLabel.height + 4; text: viewState.netAmount; color: netLabel.color; font.pixelSize: 22 * screen.s; font.weight: Font.Bold }
                }
            }
        }
    }

    // narrow: the company header
    Component {
        id: narrowHead
        Column {
            spacing: 12
            Column {
                objectName: "pnlCompanyHeader"
                width: parent.width
                spacing: 4
                VText { objectName: "pnlCompanyName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap; font.pixelSize: 16 * screen.s; font.weight: Font.Bold }
                VText { objectName: "pnlPeriodText"; width: parent.width; text: viewState.periodText; wrapMode: Text.Wrap; color: AppColors.mutedText; font.pixelSize: 12 * screen.s }
            }
        }
    }

    // wide: the two cards
    Component {
        id: wideCards
        Column {
            spacing: 12
            VText { objectName: "pnlSectionTitle"; text: "Trading Account"; font.pixelSize: 15 * screen.s; font.weight: Font.Bold }
            PnlCard {
                objectName: "pnlTradingCard"
                width: parent.width
                debitRows: viewState.tradingDebit
                creditRows: viewState.tradingCredit
                footerLabel: viewState.tradingFooterLabel
                footerAmount: viewState.tradingFooterAmount
                footerProfit: viewState.tradingFooterProfit
            }
            VText { objectName: "pnlSectionTitle"; text: "Profit & Loss Account"; font.pixelSize: 15 * screen.s; font.weight: Font.Bold }
            PnlCard {
                objectName: "pnlProfitLossCard"
                width: parent.width
                debitRows: viewState.plDebit
                creditRows: viewState.plCredit
                footerLabel: viewState.plFooterLabel
                footerAmount: viewState.plFooterAmount
                footerProfit: viewState.plFooterProfit
            }
        }
    }

    // narrow: the statement sheet
    Component {
        id: narrowSheet
        Column {
            spacing: 12
            StatementSheet {
                objectName: "pnlSheet"
                width: parent.width
                leftHeading: "DEBIT ₹"
                rightHeading: "CREDIT ₹"
                sections: viewState.sections
            }
            StatementTieLine { objectName: "pnlTieLine"; width: parent.width; sentence: viewState.tieSentence; issues: viewState.tieIssues }
            StatementFootnote { width: parent.width }
        }
    }

    // The bar's text buttons: the label centred, 14 demi-bold in the brand ink, 10 either side in 40 by 44 at
    // least.
    VButtonLook {
        id: barLook
        font: Qt.font({ family: "Inter", pixelSize: Math.round(14 * screen.s), weight: Font.DemiBold })
        color: AppColors.brandInk
        fill: "transparent"
        borderWidth: 0
        radius: 10
        padding: 10
        verticalPadding: 0
        minWidth: 44
        minHeight: 40
    }

    // One card of the wide form: debit and credit columns and the result band.
    component PnlCard: Rectangle {
        id: card
        property var debitRows
        property var creditRows
        property string footerLabel
        property string footerAmount
        property bool footerProfit: true
        height: columns.height + foot.height
        radius: 12
        color: AppColors.surface
        border.color: AppColors.line
        clip: true
        Item {
            id: columns
            width: parent.width
            height: Math.max(debitColumn.implicitHeight, creditColumn.implicitHeight)
            PnlSide { id: debitColumn; width: parent.width / 2; heading: "DEBIT SIDE"; rows: card.debitRows }
            Rectangle { x: parent.width / 2; width: 1; height: parent.height; color: AppColors.line }
            PnlSide { id: creditColumn; x: parent.width / 2 + 1; width: parent.width / 2 - 1; heading: "CREDIT SIDE"; rows: card.creditRows }
        }
        Rectangle {
            id: foot
            objectName: "pnlCardFooter"
            y: columns.height
            width: parent.width
            height: footLabel.implicitHeight + 20
            color: screen.tone(card.footerProfit ? "profitBand" : "lossBand")
            VText { id: footLabel; objectName: "pnlFooterLabel"; x: 14; anchors.verticalCenter: parent.verticalCenter; text: card.footerLabel; color: screen.tone(card.footerProfit ? "profit" : "loss"); font.pixelSize: 14 * screen.s; font.weight: Font.Bold }
            VText { objectName: "pnlFooterAmount"; anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter; text: card.footerAmount; color: footLabel.color; font.pixelSize: 14 * screen.s; font.weight: Font.Bold }
        }
    }

    component PnlSide: Column {
        id: side
        property string heading
        property var rows
        Rectangle {
            width: side.width
            height: headText.implicitHeight + 12
            color: AppColors.pillBg
            VText { id: headText; objectName: "pnlColumnHeading"; x: 12; anchors.verticalCenter: parent.verticalCenter; text: side.heading; font.pixelSize: 11 * screen.s; font.weight: Font.Bold; color: AppColors.mutedText }
        }
        Repeater {
            model: side.rows
            delegate: Rectangle {
                id: line
                objectName: "pnlRow"
                required property int kind
                required property string label
                required property string amount
                required property string tone
                required property string rowAction
                required property string iconAction
                required property bool expanded
                readonly property bool indented: kind === ProfitLossRowKind.Ledger
                readonly property color ink: tone === "text" ? AppColors.text : screen.tone(tone)
                width: side.width
                height: Math.max(40, Math.max(labelText.implicitHeight, amountText.implicitHeight) + (indented ? 10 : 18))
                color: kind === ProfitLossRowKind.Gross ? screen.tone("grossBand") : kind === ProfitLossRowKind.Net ? screen.tone(tone === "profit" ? "profitBand" : "lossBand") : "transparent"
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                VText {
                    id: icon
                    objectName: "pnlRowIcon"
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: line.iconAction !== ""
                    text: "↗"
                    color: line.ink
                    font.pixelSize: 14 * screen.s
                    VTapArea { objectName: "pnlRowIconTap"; anchors.margins: -8; Accessible.name: "Open " + line.label; onTapped: viewState.act(line.iconAction) }
                }
                VText {
                    id: labelText
                    objectName: "pnlRowLabel"
                    x: line.indented ? 34 : (icon.visible ? 30 : 12)
                    width: amountText.x - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.label + (line.kind === ProfitLossRowKind.Group ? (line.expanded ? "  ▴" : "  ▾") : "")
                    elide: Text.ElideRight
                    maximumLineCount: line.indented ? 1 : 2
                    wrapMode: line.indented ? Text.NoWrap : Text.Wrap
                    font.pixelSize: (line.indented ? 12 : 13) * screen.s
                    font.weight: line.kind === ProfitLossRowKind.Net || line.kind === ProfitLossRowKind.Gross ? Font.Bold : Font.Medium
                    color: line.kind === ProfitLossRowKind.Value || line.indented ? AppColors.text : line.ink
                }
                VText {
                    id: amountText
                    objectName: "pnlRowAmount"
                    anchors.right: parent.right
                    anchors.rightMargin: line.kind === ProfitLossRowKind.Value ? 28 : 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.amount
                    font.pixelSize: (line.indented ? 12 : 13) * screen.s
                    font.weight: line.indented ? Font.Normal : Font.DemiBold
                    color: line.ink
                }
                VText { visible: line.kind === ProfitLossRowKind.Value; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "›"; color: AppColors.mutedText; font.pixelSize: 16 * screen.s; Accessible.ignored: true }
                VTapArea {
                    objectName: "pnlRowTap"
                    z: -1
                    enabled: line.rowAction !== ""
                    Accessible.name: line.label
                    onTapped: viewState.act(line.rowAction)
                }
            }
        }
    }

    Connections {
        target: viewState
        function onFiguresChanged() {
            if (viewState.fadeRun !== body.lastFade) {
                body.lastFade = viewState.fadeRun
                fade.restart()
            }
        }
    }

    Component.onCompleted: viewState.open({})
}
