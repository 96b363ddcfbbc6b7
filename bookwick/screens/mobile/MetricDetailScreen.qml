pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Charts
import Velmora.Final.Shared
import Velmora.Mobile

// One headline figure of the phone home: the header with back and share, the period bar (the closing date for
// stock), then the cards, or "Preparing figures…" while a new period loads and the failure with its retry.
// Share as PDF captures the cards off screen and hands the images to the state.
Item {
    id: screen
    objectName: "metricDetailScreen"
    property alias screenState: viewState
    property string metric: "sales"
    property string filter: ""
    property string fromYmd: ""
    property string toYmd: ""
    readonly property real s: AppTypography.scale
    readonly property color accent: AppColors.accentBlue

    MetricDetailScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ metric: metric, filter: filter, fromYmd: fromYmd, toYmd: toYmd })
    }
    Component.onDestruction: viewState.setShown(false)

    Rectangle { anchors.fill: parent; color: AppColors.background }

    Item {
        id: header
        width: parent.width
        height: Math.max(56, titleText.implicitHeight + 16)
        Rectangle { anchors.fill: parent; color: AppColors.surface }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
        VButton {
            id: backButton
            objectName: "backButton"
            role: VButton.Icon
            look: MobileLooks.mark
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            minWidth: 44
            minHeight: 44
            radius: 22
            iconSize: 22
            iconName: "←"
            accessibleName: "Back"
            onTapped: Navigator.back()
        }
        VText {
            id: titleText
            objectName: "metric-title"
            anchors.left: backButton.right
            anchors.leftMargin: 4
            anchors.right: shareButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: viewState.title
            font.family: AppTypography.pageTitle.font.family
            font.weight: Font.Bold
            font.pixelSize: 20 * screen.s
            color: AppColors.textPrimary
        }
        VButton {
            id: shareButton
            objectName: "metric-share"
            role: VButton.Icon
            look: MobileLooks.boxedMark
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            active: viewState.shareEnabled
            iconName: "⇪"
            accessibleName: "Share report"
            onTapped: shareSheet.visible = true
        }
    }

    BusyIndicator {
        objectName: "metric-first-load"
        anchors.centerIn: body
        visible: viewState.firstLoad
        running: visible
        palette.dark: screen.accent
    }

    Flickable {
        id: body
        objectName: "metric-scroller"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !viewState.firstLoad
        contentHeight: content.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: Math.min(body.width - 32, 1400)
            x: (body.width - width) / 2
            y: 16
            spacing: 16

            Rectangle {
                objectName: "metric-stock-bar"
                visible: viewState.isStock
                width: parent.width
                height: visible ? Math.max(52, 40 * screen.s) : 0
                radius: 12
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.line
                VText {
                    id: calendarMark
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: "📅"
                    font.pixelSize: 16
                    Accessible.ignored: true
                }
                VText {
                    id: closing
                    objectName: "metric-closing"
                    anchors.left: calendarMark.right
                    anchors.leftMargin: 8
                    anchors.right: changeButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: viewState.closingText
                    color: AppColors.textPrimary
                    font: AppTypography.itemTitle.font
                }
                VButton {
                    id: changeButton
                    objectName: "metric-stock-change"
                    role: VButton.Chip
                    look: MobileLooks.metricChip
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Change"
                    onTapped: viewState.openStockDatePicker()
                }
            }

            FinalDateControl {
                objectName: "metric-period-bar"
                visible: !viewState.isStock
                width: parent.width
                height: visible ? implicitHeight : 0
                changeKey: "final-main-change"
                rangeKey: "final-date-applied"
                showShortcuts: true
                selection: viewState.periodSelection
                onPeriodChosen: (period) => viewState.applyPeriod(period)
            }

            Column {
                objectName: "metric-reading"
                visible: viewState.refreshing
                width: parent.width
                spacing: 12
                topPadding: 40
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible; palette.dark: screen.accent }
                VText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Preparing figures for these dates…"
                    color: AppColors.textSecondary
                    font: AppTypography.itemSubtitle.font
                }
            }
            Column {
                objectName: "metric-read-failed"
                visible: viewState.failed && !viewState.refreshing
                width: parent.width
                spacing: 12
                topPadding: 40
                VText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Figures for these dates could not be read."
                    color: AppColors.textPrimary
                    font: AppTypography.itemTitle.font
                }
                RetryAction {
                    objectName: "metric-retry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    font.family: "Inter"
                    font.bold: true
                    font.pixelSize: 15 * screen.s
                    color: AppColors.metricLinkInk
                    alignment: Qt.AlignLeft | Qt.AlignTop
                    padding: 4
                    verticalPadding: 4
                    minWidth: 110
                    minHeight: 40
                    onRetried: viewState.retry()
                }
            }

            MetricReportCards {
                id: cards
                objectName: "metric-cards"
                visible: !viewState.refreshing && !viewState.failed
                width: parent.width
                st: viewState
            }

            MetricCard {
                id: topCard
                objectName: "metric-top-card"
                visible: !viewState.refreshing && !viewState.failed && viewState.topCount > 0
                width: parent.width
                ExpandableCardState {
                    id: topState
                    count: viewState.topCount
                    initialCount: 5
                    step: 5
                }
                VText {
                    objectName: "metric-top-title"
                    text: viewState.topTitle
                    font: AppTypography.chartSectionTitle.font
                    color: AppTypography.chartSectionTitle.color
                }
                // Only the rows shown get a delegate: a year's receipts can list a thousand parties.
                FirstRowsModel {
                    id: shownTopRows
                    source: viewState.topRows
                    limit: topState.visibleCount
                }
                Repeater {
                    model: shownTopRows
                    delegate: TopSellingItemRow {
                        required property int rank
                        required property string name
                        required property string units
                        required property string value
                        required property string change
                        required property bool isPositive
                        required property bool showDivider
                        width: topCard.width - 32
                        rowRank: rank
                        rowName: name
                        rowUnits: units
                        rowValue: value
                        rowChange: change
                        positive: isPositive
                        divider: showDivider
                    }
                }
                VButton {
                    objectName: "metric-show-more"
                    role: VButton.Text
                    look: MobileLooks.metricLink
                    visible: topState.hasMore
                    text: "Show more"
                    onTapped: topState.showMore()
                }
            }
        }
    }

    // The share options, over the page.
    Rectangle {
        id: shareSheet
        objectName: "metric-share-sheet"
        anchors.fill: parent
        visible: false
        color: AppColors.scrimStrong
        MouseArea { anchors.fill: parent; onClicked: shareSheet.visible = false }
        Rectangle {
            width: parent.width
            anchors.bottom: parent.bottom
            height: sheetColumn.implicitHeight + 32
            radius: 16
            color: AppColors.surface
            MouseArea { anchors.fill: parent }
            Column {
                id: sheetColumn
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 8
                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 40; height: 4; radius: 2; color: AppColors.line }
                VText {
                    text: "SHARE REPORT"
                    font.bold: true
                    font.pixelSize: 12 * screen.s
                    font.letterSpacing: 1
                    color: AppColors.textSecondary
                }
                ShareOption {
                    objectName: "metric-share-pdf"
                    badge: "PDF"
                    badgeColor: AppColors.pdfBadgeInk
                    badgeFill: AppColors.pdfBadgeFill
                    title: "Share as PDF"
                    subtitle: "Formatted report with charts"
                    onChosen: { shareSheet.visible = false; viewState.openPdfExport() }
                }
                ShareOption {
                    objectName: "metric-share-excel"
                    badge: "XLS"
                    badgeColor: AppColors.excelGreen
                    badgeFill: AppColors.excelBadgeFill
                    title: "Share as Excel"
                    subtitle: "Raw data for spreadsheets"
                    onChosen: { shareSheet.visible = false; viewState.openExcelExport() }
                }
            }
        }
    }

    // A share option's badge, texts and chevron: apart from the option, so nothing in its deferred content has an id.
    component ShareOptionBody: Item {
        id: optionBody
        property string badge
        property color badgeColor
        property color badgeFill
        property string title
        property string subtitle
        implicitHeight: Math.max(44, texts.implicitHeight + 8)
        Rectangle {
            id: badgeBox
            width: 44
            height: 32
            radius: 6
            anchors.verticalCenter: parent.verticalCenter
            color: optionBody.badgeFill
            VText { anchors.centerIn: parent; text: optionBody.badge; color: optionBody.badgeColor; font.bold: true; font.pixelSize: 12 }
        }
        Column {
            id: texts
            anchors.left: badgeBox.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.verticalCenter: parent.verticalCenter
            VText { width: parent.width; elide: Text.ElideRight; text: optionBody.title; color: AppColors.textPrimary; font: AppTypography.itemTitle.font }
            VText { width: parent.width; wrapMode: Text.WordWrap; text: optionBody.subtitle; color: AppColors.textSecondary; font: AppTypography.itemSubtitle.font }
        }
        VText { id: chevron; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "›"; font.pixelSize: 22; color: AppColors.textSecondary }
    }

    component ShareOption: ItemDelegate {
        id: option
        property string badge
        property color badgeColor
        property color badgeFill
        property string title
        property string subtitle
        signal chosen()
        width: sheetColumn.width
        focusPolicy: Qt.StrongFocus
        onClicked: chosen()
        contentItem: ShareOptionBody {
            badge: option.badge
            badgeColor: option.badgeColor
            badgeFill: option.badgeFill
            title: option.title
            subtitle: option.subtitle
        }
        background: Rectangle {
            color: option.down ? AppColors.line : "transparent"
            radius: 8
            border.width: option.visualFocus ? 2 : 0
            border.color: AppColors.focusRing
        }
    }

    // The modal spinner while an export is made; a tap outside does not close it.
    Rectangle {
        objectName: "metric-export-spinner"
        anchors.fill: parent
        visible: viewState.exporting
        color: AppColors.scrim
        MouseArea { anchors.fill: parent }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible; palette.dark: screen.accent }
    }

    // The report cards as the PDF prints them, drawn outside the window for the capture only.
    Item {
        id: captureArea
        objectName: "metric-capture-area"
        x: -screen.width - 200
        width: screen.width
        height: captureCards.height
        visible: false
        property int next: 0
        MetricReportCards {
            id: captureCards
            width: parent.width
            st: viewState
            capture: true
            cardSpacing: 0
        }
        function grabNext() {
            if (next >= captureCards.cardItems.length) {
                visible = false
                viewState.cardsCaptured()
                return
            }
            const card = captureCards.cardItems[next]
            const ok = card.grabToImage(function(result) {
                viewState.addCapturedCard(result.image)
                next += 1
                grabNext()
            }, Qt.size(card.width, card.height))
            if (!ok) {
                visible = false
                viewState.captureFailed("The report cards could not be drawn.")
            }
        }
    }
    Connections {
        target: viewState
        function onCaptureRequested(chartType) {
            captureCards.comboType = chartType
            captureArea.next = 0
            captureArea.visible = true
            Later.call(captureArea.grabNext)
        }
    }
}
