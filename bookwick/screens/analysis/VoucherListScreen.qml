pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Analysis

// The vouchers of one kind: the summary (company, range chip, total and count), the search bar with the
// amount filter, then a table (600 wide or more) or cards. Texts and the filtered rows come from the state.
Item {
    id: screen
    objectName: "voucherListScreen"
    property var voucherKind
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool wide: width >= 600
    readonly property bool dark: AppTheme.dark
    // The kind's accent for tints; its text is darkened on the light surface and lightened on the dark one,
    // where the accents themselves read under 4.5:1.
    readonly property color accent: dark ? Qt.lighter(viewState.accent, 1.45) : Qt.darker(viewState.accent, 1.5)
    readonly property color tintBase: viewState.accent

    VoucherListScreenState { id: viewState }

    ReportPage {
        id: page
        anchors.fill: parent
        reportState: viewState
        color: AppColors.background
        barItem: AnalysisBar {
            title: viewState.title
            exportShown: viewState.exportShown
            exportTip: "Export"
            onRefreshed: viewState.refresh()
            onExported: exportMenu.open()
        }
        loadingContent: BusyIndicator { objectName: "voucherLoading"; anchors.centerIn: parent; running: page.loadingShown }

        Item {
            anchors.fill: parent

            Column {
                id: summary
                objectName: "voucherSummary"
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 8
                VText { objectName: "voucherCompanyName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap; font.pixelSize: 18 * screen.s; font.weight: Font.Bold }
                Rectangle {
                    id: dateChip
                    objectName: "voucherDateChip"
                    width: Math.min(dateText.implicitWidth + 64, parent.width)
                    height: Math.max(32, dateText.implicitHeight + 12)
                    radius: height / 2
                    color: Qt.rgba(screen.tintBase.r, screen.tintBase.g, screen.tintBase.b, 0.12)
                    border.color: Qt.rgba(screen.tintBase.r, screen.tintBase.g, screen.tintBase.b, 0.4)
                    VText { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "📅"; font.pixelSize: 12 * screen.s; Accessible.ignored: true }
                    VText { id: dateText; objectName: "voucherDateChipText"; x: 30; width: parent.width - 60; anchors.verticalCenter: parent.verticalCenter; text: viewState.dateChip; elide: Text.ElideRight; font.pixelSize: 13 * screen.s; font.weight: Font.DemiBold; color: AppColors.text }
                    VText { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "✎"; font.pixelSize: 12 * screen.s; color: AppColors.text; Accessible.ignored: true }
                    VTapArea { Accessible.name: "Change dates " + viewState.dateChip; onTapped: viewState.pickDateRange() }
                }
                Item {
                    width: parent.width
                    height: Math.max(totals.implicitHeight, pill.height)
                    Column {
                        id: totals
                        width: parent.width - pill.width - 12
                        VText { objectName: "voucherTotalCaption"; width: parent.width; text: viewState.totalCaption; elide: Text.ElideRight; color: AppColors.mutedText; font.pixelSize: 13 * screen.s }
                        VText { objectName: "voucherTotal"; width: parent.width; text: viewState.totalText; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 12; font.pixelSize: 26 * screen.s; font.weight: Font.ExtraBold; color: screen.accent }
                    }
                    Rectangle {
                        id: pill
                        objectName: "voucherPill"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: pillText.implicitWidth + 20
                        height: pillText.implicitHeight + 10
                        radius: height / 2
                        color: AppColors.pillBg
                        VText { id: pillText; objectName: "voucherPillText"; anchors.centerIn: parent; text: viewState.pill; font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold }
                    }
                }
                // The search bar and the filter button.
                Item {
                    width: parent.width
                    height: 44
                    Rectangle {
                        id: searchBox
                        width: parent.width - filterButton.width - 8
                        height: parent.height
                        radius: 10
                        color: AppColors.surface
                        border.color: AppColors.line
                        VText { id: lens; x: 10; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; font.pixelSize: 16 * screen.s; color: AppColors.mutedText; Accessible.ignored: true }
                        TextField {
                            id: searchField
                            objectName: "voucherSearch"
                            anchors.left: lens.right
                            anchors.leftMargin: 4
                            anchors.right: clearButton.visible ? clearButton.left : parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            placeholderText: "Search by party or voucher no."
                            inputMethodHints: Qt.ImhNoPredictiveText
                            font.pixelSize: 14 * screen.s
                            color: AppColors.text
                            placeholderTextColor: AppColors.mutedText
                            background: null
                            onTextEdited: viewState.setSearch(text)
                        }
                        VText {
                            id: clearButton
                            objectName: "voucherSearchClear"
                            visible: viewState.searchText !== ""
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: "✕"
                            color: AppColors.mutedText
                            font.pixelSize: 14 * screen.s
                            VTapArea { anchors.margins: -8; Accessible.name: "Clear search"; onTapped: { searchField.text = ""; viewState.clearSearch() } }
                        }
                    }
                    Rectangle {
                        id: filterButton
                        objectName: "voucherFilterButton"
                        anchors.right: parent.right
                        width: 44
                        height: 44
                        radius: 10
                        color: viewState.filterSet ? Qt.rgba(screen.tintBase.r, screen.tintBase.g, screen.tintBase.b, 0.12) : AppColors.surface
                        border.color: viewState.filterSet ? screen.accent : AppColors.line
                        VText { anchors.centerIn: parent; text: "⚲"; font.pixelSize: 16 * screen.s; color: viewState.filterSet ? screen.accent : AppColors.text; Accessible.ignored: true }
                        VTapArea { Accessible.name: "Filter by amount"; onTapped: filterSheet.open() }
                    }
                }
            }

            // The empty view: no pull to refresh.
            Column {
                objectName: "voucherEmpty"
                visible: viewState.listEmpty
                anchors.horizontalCenter: parent.horizontalCenter
                y: summary.y + summary.height + 48
                width: parent.width - 48
                spacing: 10
                VText { anchors.horizontalCenter: parent.horizontalCenter; text: viewState.searchActive ? "⊘" : "▤"; font.pixelSize: 36 * screen.s; color: AppColors.mutedText; Accessible.ignored: true }
                VText { objectName: "voucherEmptyText"; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: viewState.emptyText; color: AppColors.mutedText; font.pixelSize: 14 * screen.s }
            }

            Rectangle {
                id: panel
                visible: !viewState.listEmpty
                x: screen.wide ? 16 : 0
                y: summary.y + summary.height + 12
                width: parent.width - 2 * x
                height: parent.height - y - (screen.wide ? 16 : 0)
                radius: screen.wide ? 12 : 0
                color: screen.wide ? AppColors.surface : "transparent"
                border.color: screen.wide ? AppColors.line : "transparent"
                clip: true
                Rectangle {
                    id: head
                    visible: screen.wide
                    width: parent.width
                    height: screen.wide ? headNo.implicitHeight + 16 : 0
                    color: AppColors.pillBg
                    radius: 12
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 0
                        VText { id: headNo; objectName: "voucherHeadNo"; width: viewState.noColWidth; text: "No."; font.pixelSize: 13 * screen.s; font.weight: Font.Bold }
                        Item { width: 8; height: 1 }
                        VText { objectName: "voucherHeadParticulars"; width: Math.max(0, head.width - 24 - viewState.noColWidth - 8 - 120 - 160); text: "Particulars"; font.pixelSize: 13 * screen.s; font.weight: Font.Bold }
                        VText { width: 120; text: "Date"; font.pixelSize: 13 * screen.s; font.weight: Font.Bold }
                        VText { width: 160; horizontalAlignment: Text.AlignRight; text: "Amount"; font.pixelSize: 13 * screen.s; font.weight: Font.Bold }
                    }
                }
                ListView {
                    id: list
                    objectName: "voucherList"
                    y: head.height
                    width: parent.width
                    height: parent.height - y
                    clip: true
                    model: viewState.rows
                    spacing: screen.wide ? 0 : 8
                    // Pulled down past the top: reload.
                    onDragEnded: if (contentY < -72) viewState.refresh()
                    delegate: BoundLoader {
                        id: cell
                        required property int rowIndex
                        required property string number
                        required property string party
                        required property string date
                        required property string amount
                        required property string narration
                        required property bool hasNarration
                        width: list.width
                        sourceComponent: screen.wide ? wideRow : card
                    }
                }
            }

            Component {
                id: wideRow
                Rectangle {
                    id: rectangleDelegate
                    objectName: "voucherRow"
                    readonly property var d: parent
                    width: d.width
                    height: Math.max(44, partyText.implicitHeight + 18)
                    color: "transparent"
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        VText { objectName: "voucherRowNumber"; width: viewState.noColWidth; text: rectangleDelegate.d.number; elide: Text.ElideRight; color: screen.accent; font.pixelSize: 13 * screen.s; font.weight: Font.Bold }
                        Item { width: 8; height: 1 }
                        Item {
                            width: Math.max(0, parent.parent.width - 24 - viewState.noColWidth - 8 - 120 - 160)
                            height: partyText.implicitHeight
                            VText { id: partyText; objectName: "voucherRowParty"; width: parent.width - (rectangleDelegate.d.hasNarration ? 24 : 0); text: rectangleDelegate.d.party; elide: Text.ElideRight; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold }
                            VText {
                                visible: rectangleDelegate.d.hasNarration
                                anchors.right: parent.right
                                text: "🗒"
                                font.pixelSize: 13 * screen.s
                                Accessible.name: rectangleDelegate.d.narration
                                HoverHandler { id: noteHover }
                                VToolTip { visible: noteHover.hovered; text: rectangleDelegate.d.narration }
                            }
                        }
                        VText { objectName: "voucherRowDate"; width: 120; text: rectangleDelegate.d.date; font.pixelSize: 13 * screen.s; color: AppColors.mutedText }
                        VText { objectName: "voucherRowAmount"; width: 160; horizontalAlignment: Text.AlignRight; text: rectangleDelegate.d.amount; wrapMode: Text.NoWrap; color: screen.accent; font.pixelSize: 14 * screen.s; font.weight: Font.Bold }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    VTapArea { z: -1; Accessible.name: rectangleDelegate.d.number + " " + d.party; onTapped: viewState.showDetails(rectangleDelegate.d.rowIndex) }
                }
            }
            Component {
                id: card
                Item {
                    id: itemDelegate
                    readonly property var d: parent
                    width: d.width
                    height: box.height
                    Rectangle {
                        id: box
                        objectName: "voucherCard"
                        x: 16
                        width: parent.width - 32
                        height: Math.max(64, lines.implicitHeight + 20)
                        radius: 12
                        color: AppColors.surface
                        border.color: AppColors.line
                        Column {
                            id: lines
                            x: 12
                            y: 10
                            width: parent.width - cardAmount.implicitWidth - 36
                            spacing: 2
                            VText { objectName: "voucherCardNumber"; width: parent.width; text: itemDelegate.d.number; wrapMode: Text.WrapAnywhere; color: screen.accent; font.pixelSize: 14 * screen.s; font.weight: Font.Bold }
                            VText { objectName: "voucherCardParty"; width: parent.width; text: itemDelegate.d.party; wrapMode: Text.Wrap; font.pixelSize: 13 * screen.s; font.weight: Font.Medium }
                            VText { objectName: "voucherCardDate"; width: parent.width; text: itemDelegate.d.date; color: AppColors.mutedText; font.pixelSize: 11.5 * screen.s }
                        }
                        VText { id: cardAmount; objectName: "voucherCardAmount"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: itemDelegate.d.amount; wrapMode: Text.NoWrap; font.pixelSize: 15 * screen.s; font.weight: Font.Bold }
                        VTapArea { Accessible.name: itemDelegate.d.number + " " + d.party; onTapped: viewState.showDetails(itemDelegate.d.rowIndex) }
                    }
                }
            }
        }
    }

    Menu {
        id: exportMenu
        objectName: "voucherExportMenu"
        x: screen.width - width - 8
        y: 56
        MenuItem { objectName: "voucherExportExcel"; text: "Export as Excel"; onTriggered: viewState.exportAs("xlsx") }
        MenuItem { objectName: "voucherExportPdf"; text: "Export as PDF"; onTriggered: viewState.exportAs("pdf") }
    }

    BottomSheet {
        id: filterSheet
        objectName: "voucherFilterSheet"
        dragHandle: true
        onAboutToShow: { minField.text = viewState.lowText; maxField.text = viewState.highText }
        // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
        contentItem: contentBody
        property Item contentBody: Column {
            spacing: 12
            padding: 16
            VText { objectName: "voucherFilterTitle"; text: "Filter by amount"; font.pixelSize: 17 * screen.s; font.weight: Font.Bold }
            VText { text: "Amount range"; color: AppColors.mutedText; font.pixelSize: 13 * screen.s }
            Row {
                spacing: 12
                BoundField { id: minField; label: "Min"; fieldName: "voucherFilterMin" }
                BoundField { id: maxField; label: "Max"; fieldName: "voucherFilterMax" }
            }
            Row {
                spacing: 12
                Rectangle {
                    objectName: "voucherFilterClear"
                    width: clearText.implicitWidth + 40; height: 42; radius: 10
                    color: AppColors.pillBg
                    VText { id: clearText; anchors.centerIn: parent; text: "Clear"; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold }
                    VTapArea { Accessible.name: "Clear"; onTapped: { viewState.clearFilter(); filterSheet.close() } }
                }
                Rectangle {
                    objectName: "voucherFilterApply"
                    width: applyText.implicitWidth + 40; height: 42; radius: 10
                    color: screen.dark ? Qt.darker(viewState.accent, 1.6) : Qt.darker(viewState.accent, 1.5)
                    VText { id: applyText; anchors.centerIn: parent; text: "Apply"; color: AppColors.inkOnFill; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold }
                    VTapArea { Accessible.name: "Apply"; onTapped: { viewState.applyFilter(minField.text, maxField.text); filterSheet.close() } }
                }
            }
        }
    }
    component BoundField: Column {
        id: bound
        property string label
        property string fieldName
        property alias text: input.text
        spacing: 4
        VText { text: bound.label; font.pixelSize: 12 * screen.s; color: AppColors.mutedText }
        Rectangle {
            width: Math.max(120, (filterSheet.width - 44) / 2)
            height: 44
            radius: 10
            color: AppColors.background
            border.color: AppColors.line
            VText { id: prefix; x: 10; anchors.verticalCenter: parent.verticalCenter; text: "₹ "; font.pixelSize: 14 * screen.s }
            TextField {
                id: input
                objectName: bound.fieldName
                anchors.left: prefix.right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                font.pixelSize: 14 * screen.s
                color: AppColors.text
                background: null
            }
        }
    }

    Component.onCompleted: viewState.open({ voucherKind: voucherKind })
}
