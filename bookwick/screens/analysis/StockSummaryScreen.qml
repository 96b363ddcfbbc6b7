pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Analysis

// The older stock summary: the company and its month chip, the breadcrumb, the current level's groups and
// items (columns when wide, two-line rows on a phone) and the total footer. Back climbs the tree first.
Item {
    id: screen
    objectName: "stockSummaryScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property bool wide: width >= 600
    // Read so every colour follows a change of theme.
    readonly property bool dark: AppTheme.dark

    AnalysisStockSummaryState { id: viewState }

    function tone(name) { return screen.dark, viewState.tone(name) }
    function tint(name, a) { const c = tone(name); return Qt.rgba(c.r, c.g, c.b, a) }
    // The navigator's back: inside the tree it climbs one level and the page stays.
    function takeBack() { return viewState.back() }

    ReportPage {
        id: page
        anchors.fill: parent
        reportState: viewState
        color: AppColors.background
        barItem: AnalysisBar { title: "Stock Summary"; onRefreshed: viewState.refresh() }
        loadingContent: BusyIndicator { objectName: "stockLoading"; anchors.centerIn: parent; running: page.loadingShown }

        Item {
            anchors.fill: parent

            // The company and the month chip.
            Item {
                id: header
                objectName: "stockCompanyHeader"
                width: parent.width
                height: Math.max(chip.height, companyText.implicitHeight) + 20
                VText {
                    id: companyText
                    objectName: "stockCompanyName"
                    x: 16
                    width: chip.x - x - 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: viewState.companyName
                    font.pixelSize: 15 * screen.s
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    id: chip
                    objectName: "stockMonthChip"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(chipText.implicitWidth + 52, header.width * 0.6)
                    height: Math.max(34, chipText.implicitHeight + 14)
                    radius: 17
                    color: screen.tint("accent", 0.12)
                    border.color: screen.tint("accent", 0.35)
                    VText { x: 10; anchors.verticalCenter: parent.verticalCenter; text: "📅"; font.pixelSize: 12 * screen.s; Accessible.ignored: true }
                    VText {
                        id: chipText
                        objectName: "stockMonthChipText"
                        x: 28
                        width: parent.width - 52
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewState.monthChip
                        elide: Text.ElideRight
                        font.pixelSize: 13 * screen.s
                        font.weight: Font.DemiBold
                        color: AppColors.stockLinkInk
                    }
                    VText { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter; text: "▾"; font.pixelSize: 12 * screen.s; color: chipText.color; Accessible.ignored: true }
                    VTapArea { Accessible.name: viewState.monthChip; onTapped: monthSheet.open() }
                }
            }

            // The breadcrumb.
            Rectangle {
                id: crumbBand
                objectName: "stockBreadcrumb"
                y: header.height
                width: parent.width
                height: Math.max(40, 22 * screen.s + 14)
                color: AppColors.surface
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                Item {
                    id: crumbBack
                    objectName: "stockCrumbBack"
                    visible: viewState.inGroup
                    x: 8
                    width: visible ? 36 : 0
                    height: parent.height
                    VText { anchors.centerIn: parent; text: "←"; font.pixelSize: 16 * screen.s; font.weight: Font.Bold; color: AppColors.stockLinkInk }
                    VTapArea { Accessible.name: "Up one level"; onTapped: viewState.back() }
                }
                ListView {
                    id: crumbList
                    x: crumbBack.x + crumbBack.width + 8
                    width: parent.width - x - 8
                    height: parent.height
                    orientation: ListView.Horizontal
                    clip: true
                    model: viewState.crumbs
                    boundsBehavior: Flickable.StopAtBounds
                    onCountChanged: positionViewAtEnd()
                    delegate: Row {
                        id: crumb
                        required property string label
                        required property int crumbIndex
                        required property bool isLast
                        height: crumbList.height
                        spacing: 6
                        VText { visible: crumb.crumbIndex >= 0; anchors.verticalCenter: parent.verticalCenter; text: "›"; color: screen.tone("muted"); font.pixelSize: 14 * screen.s }
                        VText {
                            objectName: "stockCrumb"
                            anchors.verticalCenter: parent.verticalCenter
                            rightPadding: 6
                            text: crumb.label
                            font.pixelSize: 13 * screen.s
                            font.weight: crumb.isLast ? Font.Bold : Font.Medium
                            color: crumb.isLast ? screen.tone("text") : (AppColors.stockLinkInk)
                            font.underline: !crumb.isLast
                            VTapArea { enabled: !crumb.isLast; Accessible.name: crumb.label; onTapped: viewState.jumpToCrumb(crumb.crumbIndex) }
                        }
                    }
                }
            }

            // The list card.
            Rectangle {
                id: card
                objectName: "stockListCard"
                x: 12
                y: crumbBand.y + crumbBand.height + 10
                width: parent.width - 24
                height: footer.y - y - 10
                radius: 12
                color: AppColors.surface
                border.color: AppColors.line
                clip: true

                // Desktop column heads.
                Item {
                    id: heads
                    objectName: "stockListHeader"
                    visible: screen.wide
                    width: parent.width
                    height: visible ? Math.max(36, headName.implicitHeight + 16) : 0
                    Rectangle { anchors.fill: parent; radius: 12; color: AppColors.pillBg }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
                    VText { id: headName; objectName: "stockHeadName"; x: 44; width: qtyHead.x - x - 8; anchors.verticalCenter: parent.verticalCenter; text: viewState.nameHeader; font.pixelSize: 12 * screen.s; font.weight: Font.Bold }
                    VText { id: qtyHead; x: (viewState.levelHasItems ? rateHead.x : valueHead.x) - 120; width: 120; horizontalAlignment: Text.AlignRight; anchors.verticalCenter: parent.verticalCenter; text: "Qty"; font.pixelSize: 12 * screen.s; font.weight: Font.Bold }
                    VText { id: rateHead; visible: viewState.levelHasItems; x: valueHead.x - 92; width: 92; horizontalAlignment: Text.AlignRight; anchors.verticalCenter: parent.verticalCenter; text: "Rate"; font.pixelSize: 12 * screen.s; font.weight: Font.Bold }
                    VText { id: valueHead; x: heads.width - 34 - 128; width: 128; horizontalAlignment: Text.AlignRight; anchors.verticalCenter: parent.verticalCenter; text: "Value"; font.pixelSize: 12 * screen.s; font.weight: Font.Bold }
                }

                ListView {
                    id: list
                    objectName: "stockLevelList"
                    y: heads.height
                    width: parent.width
                    height: parent.height - y
                    clip: true
                    model: viewState.rows
                    delegate: Item {
                        id: line
                        objectName: isGroup ? "stockGroupRow" : "stockItemRow"
                        required property bool isGroup
                        required property string name
                        required property string label
                        required property string unit
                        required property string countLine
                        required property string qty
                        required property string qtyTone
                        required property bool qtyBold
                        required property string rate
                        required property string value
                        required property string valueTone
                        required property bool valueZero
                        required property bool openFolder
                        required property string phoneLine
                        required property string phoneLineTone
                        required property bool phoneLineBold
                        readonly property real figureRight: list.width - 34
                        width: list.width
                        height: Math.max(52, (screen.wide ? wideName.y + wideName.implicitHeight + (wideSub.visible ? wideSub.implicitHeight + 2 : 0) : phoneName.implicitHeight + phoneSub.implicitHeight + 6) + 16)

                        // Lead: a folder for groups (open when it has no sub-groups), a box for items.
                        Rectangle {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: 26; height: 26; radius: 7
                            visible: line.isGroup || !screen.wide
                            color: screen.wide ? "transparent" : screen.tint("accent", 0.12)
                            VText { anchors.centerIn: parent; text: line.isGroup ? (line.openFolder ? "📂" : "📁") : "📦"; font.pixelSize: 13 * screen.s; Accessible.ignored: true }
                        }

                        // Desktop.
                        VText {
                            id: wideName
                            objectName: "stockRowName"
                            visible: screen.wide
                            x: 44; y: 8
                            width: (viewState.levelHasItems ? line.figureRight - 128 - 92 - 120 : line.figureRight - 128 - 120) - x - 8
                            text: line.label
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 13 * screen.s
                            font.weight: line.isGroup ? Font.Bold : Font.DemiBold
                            color: screen.tone("text")
                        }
                        VText {
                            id: wideSub
                            objectName: "stockRowSub"
                            visible: screen.wide && text !== ""
                            x: 44; y: wideName.y + wideName.implicitHeight + 2
                            width: wideName.width
                            text: line.isGroup ? line.countLine : line.unit
                            elide: Text.ElideRight
                            font.pixelSize: 11 * screen.s
                            color: screen.tone("muted")
                        }
                        VText {
                            objectName: "stockRowQty"
                            visible: screen.wide
                            x: (viewState.levelHasItems ? line.figureRight - 128 - 92 : line.figureRight - 128) - 120
                            width: 120
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: line.qty
                            font.pixelSize: 13 * screen.s
                            font.weight: line.qtyBold ? Font.Bold : Font.Normal
                            color: screen.tone(line.qtyTone)
                        }
                        VText {
                            objectName: "stockRowRate"
                            visible: screen.wide && viewState.levelHasItems
                            x: line.figureRight - 128 - 92
                            width: 92
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: line.rate
                            font.pixelSize: 12 * screen.s
                            color: screen.tone("muted")
                        }
                        VText {
                            objectName: "stockRowValue"
                            visible: screen.wide
                            x: line.figureRight - 128
                            width: 128
                            anchors.verticalCenter: parent.verticalCenter
                            horizontalAlignment: Text.AlignRight
                            text: line.value
                            font.pixelSize: 13 * screen.s
                            font.weight: line.isGroup ? Font.ExtraBold : Font.Bold
                            color: line.valueZero ? screen.tone("muted") : (screen.dark ? screen.tone("text") : screen.tone(line.valueTone))
                        }

                        // Phone.
                        VText {
                            id: phoneName
                            objectName: "stockPhoneName"
                            visible: !screen.wide
                            x: 46; y: 8
                            width: phoneValue.x - x - 8
                            text: line.label
                            elide: Text.ElideRight
                            font.pixelSize: 14 * screen.s
                            font.weight: line.isGroup ? Font.Bold : Font.Medium
                            color: screen.tone("text")
                        }
                        VText {
                            id: phoneSub
                            objectName: "stockPhoneLine"
                            visible: !screen.wide
                            x: 46; y: phoneName.y + phoneName.implicitHeight + 2
                            width: phoneName.width
                            text: line.phoneLine
                            wrapMode: Text.Wrap
                            font.pixelSize: 12 * screen.s
                            font.weight: line.phoneLineBold ? Font.DemiBold : Font.Normal
                            color: screen.tone(line.phoneLineTone)
                        }
                        VText {
                            id: phoneValue
                            objectName: "stockPhoneValue"
                            visible: !screen.wide
                            x: line.figureRight - implicitWidth
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.value
                            font.pixelSize: 14 * screen.s
                            font.weight: Font.Bold
                            color: line.valueZero ? screen.tone("muted") : screen.tone("text")
                        }

                        VText { visible: line.isGroup; x: list.width - 26; anchors.verticalCenter: parent.verticalCenter; text: "›"; font.pixelSize: 18 * screen.s; color: screen.tone("muted"); Accessible.ignored: true }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                        VTapArea { enabled: line.isGroup; Accessible.name: line.label; onTapped: viewState.drillInto(line.name) }
                    }

                    Column {
                        objectName: "stockEmptyLevel"
                        visible: list.count === 0
                        anchors.centerIn: parent
                        spacing: 8
                        VText { anchors.horizontalCenter: parent.horizontalCenter; text: "📦"; font.pixelSize: 28 * screen.s; Accessible.ignored: true }
                        VText { objectName: "stockEmptyText"; anchors.horizontalCenter: parent.horizontalCenter; text: viewState.emptyText; color: screen.tone("muted"); font.pixelSize: 13 * screen.s }
                    }
                }
            }

            // The total footer.
            Rectangle {
                id: footer
                objectName: "stockTotalFooter"
                y: parent.height - height
                width: parent.width
                height: Math.max(footerLeft.implicitHeight, footerTotal.implicitHeight) + 20
                color: AppColors.stockBandFill
                Rectangle { width: parent.width; height: 1; color: screen.tint("accent", 0.3) }
                Column {
                    id: footerLeft
                    x: 16
                    width: footerTotal.x - x - 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    VText { objectName: "stockFooterTitle"; width: parent.width; text: viewState.footerTitle; elide: Text.ElideRight; font.pixelSize: 14 * screen.s; font.weight: Font.Bold; color: screen.tone("text") }
                    VText { objectName: "stockFooterAsOf"; visible: text !== ""; text: viewState.footerAsOf; font.pixelSize: 11 * screen.s; color: screen.tone("muted") }
                    VText { objectName: "stockFooterNetQty"; visible: text !== ""; text: viewState.footerNetQty; font.pixelSize: 11 * screen.s; font.weight: viewState.footerNetQtyNegative ? Font.Bold : Font.Normal; color: viewState.footerNetQtyNegative ? screen.tone("negative") : screen.tone("muted") }
                }
                VText {
                    id: footerTotal
                    objectName: "stockFooterTotal"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: viewState.footerTotal
                    font.pixelSize: 18 * screen.s
                    font.weight: Font.ExtraBold
                    color: AppColors.stockLinkInk
                }
            }
        }
    }

    // The month picker: one section per financial year, the shown month filled.
    BottomSheet {
        id: monthSheet
        objectName: "stockMonthSheet"
        dragHandle: true
        // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
        contentItem: contentBody
        property Item contentBody: Flickable {
            implicitHeight: Math.min(sheetColumn.implicitHeight + 24, 520)
            contentHeight: sheetColumn.implicitHeight + 24
            clip: true
            Column {
                id: sheetColumn
                x: 16
                y: 8
                width: parent.width - 32
                spacing: 12
                VText { objectName: "stockMonthSheetTitle"; text: "Select Month"; font.pixelSize: 17 * screen.s; font.weight: Font.Bold }
                Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        // A short list in a sheet that scrolls as a whole.
                        model: viewState.monthEntries
                        delegate: Item {
                            id: entry
                            required property bool heading
                            required property string text
                            required property string month
                            required property bool selected
                            width: heading ? sheetColumn.width : monthChip.width
                            height: heading ? fyText.implicitHeight + 6 : monthChip.height
                            VText { id: fyText; objectName: "stockFySection"; visible: entry.heading; y: 6; text: entry.text; font.pixelSize: 13 * screen.s; font.weight: Font.Bold; color: AppColors.stockSectionInk }
                            Rectangle {
                                id: monthChip
                                objectName: "stockMonthOption"
                                property string label: entry.text
                                visible: !entry.heading
                                width: monthText.implicitWidth + 28
                                height: Math.max(36, monthText.implicitHeight + 14)
                                radius: height / 2
                                color: entry.selected ? AppColors.stockChosenFill : AppColors.pillBg
                                border.color: entry.selected ? AppColors.stockChosenFill : AppColors.line
                                VText { id: monthText; anchors.centerIn: parent; text: entry.text; font.pixelSize: 13 * screen.s; font.weight: Font.DemiBold; color: entry.selected ? "white" : AppColors.text }
                                VTapArea {
                                    enabled: !entry.heading
                                    Accessible.name: entry.text
                                    onTapped: {
                                        monthSheet.close()
                                        viewState.chooseMonth(entry.month)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: viewState.open({})
}
