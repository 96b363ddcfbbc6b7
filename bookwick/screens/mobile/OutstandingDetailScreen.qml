pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Charts
import Velmora.DashboardCards
import Velmora.Mobile

// Money outstanding on one side as on one date: the header with share, the date bar, the ledger/group
// toggle, the summary, the ageing with its tie, the day-wise and value-wise parties, the early payers or
// top vendors, and the ledger-wise (or group-wise) card. The state reads, orders and words; this view
// lays the cards out.
//   metric: "payable" or "receivable".
Rectangle {
    id: screen
    objectName: "outstandingDetailScreen"
    property alias screenState: viewState
    property string metric: "payable"
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(screen.width, 1400) - 32
    readonly property color accent: viewState.accent
    color: AppColors.page

    OutstandingDetailScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ metric: metric })
    Component.onDestruction: viewState.close()

    // ---- header ----
    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * screen.s, titleText.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8; width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.ink; size: 24; text: "←" }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back(); HoverHandler { id: backHover } }
            VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: titleText
            objectName: "outstanding-title"
            x: back.x + back.width + 8
            width: Math.max(0, share.x - x - 8)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            text: viewState.title
        }
        Rectangle {
            id: share
            objectName: "outstanding-share"
            x: screen.width - width - 16
            width: 36; height: 36; radius: 10
            anchors.verticalCenter: parent.verticalCenter
            color: "transparent"
            border.width: 1
            border.color: AppColors.border
            QbGlyph { kind: "open"; color: AppColors.ink; width: 18; height: 18; anchors.centerIn: parent }
            VTapArea { Accessible.name: "Share"; onTapped: shareSheet.open(); HoverHandler { id: shareHover } }
            VToolTip { text: "Share"; visible: shareHover.hovered; delay: 500 }
        }
    }

    BusyIndicator {
        objectName: "outstanding-loading"
        visible: viewState.firstLoad
        running: visible
        anchors.centerIn: parent
    }

    // One list: the top cards are its header; the lower cards come as rows, so only those in sight are made.
    ViewPart {
        id: pageHead
        sourceComponent: Component {
            Item {
                implicitHeight: body.height
                Column {
                    id: body
                    x: (page.width - screen.bodyWidth) / 2
                    topPadding: 16
                    width: screen.bodyWidth

                    // Date bar
                    Rectangle {
                        objectName: "outstanding-date-bar"
                        width: parent.width
                        height: Math.max(48, dateLine.implicitHeight + 20)
                        radius: 12
                        color: AppColors.card
                        border.width: 1
                        border.color: AppColors.border
                        QbGlyph { id: cal; kind: "calendar"; x: 12; color: AppColors.muted; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter }
                        StyledText {
                            id: dateLine
                            objectName: "outstanding-date-text"
                            x: cal.x + cal.width + 8
                            width: change.x - x - 8
                            anchors.verticalCenter: parent.verticalCenter
                            role: "reportBody"; elide: Text.ElideRight; maximumLineCount: 1
                            text: viewState.dateText
                        }
                        Rectangle {
                            id: change
                            objectName: "outstanding-change-date"
                            x: parent.width - width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: changeText.implicitWidth + 24
                            height: Math.max(32, changeText.implicitHeight + 10)
                            radius: 8
                            color: viewState.tint(screen.accent, AppColors.card, 0.12)
                            StyledText { id: changeText; anchors.centerIn: parent; role: "labelStrong"; color: viewState.readable(screen.accent, parent.color); text: "Change" }
                            VTapArea { Accessible.name: "Change"; onTapped: viewState.chooseDate() }
                        }
                    }
                    Item { width: 1; height: 12 }

                    // Ledger / group toggle
                    Rectangle {
                        objectName: "outstanding-toggle"
                        width: parent.width
                        height: Math.max(40, 28 * screen.s + 12)
                        radius: height / 2
                        color: AppColors.track
                        Row {
                            anchors.fill: parent
                            anchors.margins: 4
                            Repeater {
                                // The two pills: a fixed pair.
                                model: ["Ledger", "Group"]
                                Rectangle {
                                    required property int index
                                    required property string modelData
                                    readonly property bool raised: viewState.toggleIndex === index
                                    objectName: "outstanding-toggle-" + index
                                    width: parent.width / 2
                                    height: parent.height
                                    radius: height / 2
                                    color: raised ? AppColors.card : "transparent"
                                    Behavior on color { ColorAnimation { duration: 200 } }
                                    StyledText { anchors.centerIn: parent; role: parent.raised ? "labelStrong" : "label"; color: parent.raised ? AppColors.ink : AppColors.muted; text: parent.modelData }
                                    VTapArea { Accessible.name: parent.modelData; onTapped: viewState.setToggleIndex(parent.index) }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 16 }

                    // Summary
                    OnbCard {
                        objectName: "outstanding-summary"
                        Item {
                            width: parent.width
                            height: Math.max(44, summaryTexts.implicitHeight)
                            Rectangle {
                                id: tile
                                width: 44; height: 44; radius: 12
                                color: Qt.rgba(viewState.tone.r, viewState.tone.g, viewState.tone.b, 0.14)
                                QbGlyph { kind: viewState.receivable ? "balance" : "receipt"; color: viewState.tone; width: 22; height: 22; anchors.centerIn: parent }
                            }
                            Column {
                                id: summaryTexts
                                x: tile.width + 12
                                width: parent.width - x - 32
                                StyledText { width: parent.width; role: "label"; elide: Text.ElideRight; maximumLineCount: 1; text: viewState.summaryLabel }
                                Row {
                                    spacing: 4
                                    StyledText {
                                        objectName: "outstanding-hero-value"
                                        role: "reportHero"; color: viewState.readable(viewState.tone, AppColors.card)
                                        fontSizeMode: Text.HorizontalFit
                                        width: Math.min(implicitWidth, summaryTexts.width - unit.implicitWidth - 4)
                                        text: viewState.totalMissing ? "NA" : "₹" + viewState.valueText
                                    }
                                    StyledText {
                                        id: unit
                                        objectName: "outstanding-hero-unit"
                                        visible: !viewState.totalMissing && viewState.unitText !== ""
                                        anchors.baseline: parent.children[0].baseline
                                        role: "reportSection"; color: viewState.readable(viewState.tone, AppColors.card)
                                        text: viewState.unitText
                                    }
                                }
                                StyledText {
                                    objectName: "outstanding-hero-exact"
                                    visible: viewState.exactText !== ""
                                    width: parent.width; role: "reportExact"; text: viewState.exactText
                                }
                            }
                            VButton {
                                id: outstandingInfo
                                objectName: "outstanding-info"
                                visible: Object.keys(viewState.serverMeta).length > 0
                                anchors.right: parent.right
                                role: VButton.Icon
                                look: DashLooks.info
                                accessibleName: DashKit.infoButtonName(viewState.serverMeta)
                                onTapped: DashLooks.showInfo(outstandingInfo, viewState.serverMeta, viewState.fromYmd, viewState.toYmd)
                            }
                        }
                    }
                    Item { width: 1; height: 20 }

                    // Ageing analysis
                    OnbCard {
                        objectName: "outstanding-ageing"
                        Column {
                            width: parent.width
                            spacing: 12
                            StyledText { role: "reportKicker"; text: "AGING ANALYSIS" }
                            Flickable {
                                width: parent.width
                                height: chips.height
                                contentWidth: chips.width
                                clip: true
                                Row {
                                    id: chips
                                    spacing: 8
                                    Repeater {
                                        // The eleven chart kinds: fixed.
                                        model: 11
                                        Rectangle {
                                            required property int index
                                            readonly property bool chosen: viewState.chartType === index
                                            objectName: "outstanding-chip-" + index
                                            width: chipText.implicitWidth + 20
                                            height: chipText.implicitHeight + 12
                                            radius: height / 2
                                            color: chosen ? viewState.tint(screen.accent, AppColors.card, 0.12) : AppColors.card
                                            border.width: 1
                                            border.color: chosen ? screen.accent : AppColors.border
                                            StyledText { id: chipText; anchors.centerIn: parent; role: "label"; color: parent.chosen ? viewState.readable(screen.accent, parent.color) : AppColors.muted; text: viewState.chipLabel(parent.index) }
                                            VTapArea { Accessible.name: chipText.text; onTapped: viewState.setChartType(parent.index) }
                                        }
                                    }
                                }
                            }
                            Item {
                                objectName: "outstanding-chart-area"
                                width: parent.width
                                height: viewState.refreshing || (!viewState.bandsMissing && viewState.hasPoints) ? chart.implicitHeight : 160
                                BusyIndicator { visible: viewState.refreshing; running: visible; anchors.centerIn: parent }
                                DataNaText {
                                    objectName: "ageing-data-na"
                                    visible: !viewState.refreshing && viewState.bandsMissing
                                    anchors.centerIn: parent
                                    color: AppColors.muted
                                    font.pixelSize: 18 * screen.s
                                }
                                ReportChart {
                                    id: chart
                                    objectName: "outstanding-chart"
                                    visible: !viewState.refreshing && !viewState.bandsMissing && viewState.hasPoints
                                    width: parent.width
                                    chartHeight: 220
                                    chartType: viewState.chartType
                                    points: viewState.chartPoints
                                    legend: viewState.chartLegend
                                }
                                StyledText {
                                    objectName: "outstanding-no-data"
                                    visible: !viewState.refreshing && !viewState.bandsMissing && !viewState.hasPoints
                                    anchors.centerIn: parent
                                    role: "reportBody"; color: AppColors.muted
                                    text: "No Data"
                                }
                            }
                            Column {
                                objectName: "ageing-tie"
                                visible: viewState.tieShown
                                width: parent.width
                                spacing: 6
                                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                Repeater {
                                    // At most six lines.
                                    model: viewState.tie
                                    Item {
                                        id: itemDelegate
                                        required property string rowKey
                                        required property string label
                                        required property string value
                                        required property bool strong
                                        objectName: rowKey
                                        width: parent.width
                                        height: Math.max(tieLabel.implicitHeight, tieValue.implicitHeight)
                                        StyledText { id: tieLabel; width: parent.width * 0.62; role: itemDelegate.strong ? "labelStrong" : "label"; wrapMode: Text.Wrap; text: itemDelegate.label }
                                        StyledText { id: tieValue; objectName: itemDelegate.rowKey + "-value"; anchors.right: parent.right; width: parent.width * 0.36; horizontalAlignment: Text.AlignRight; role: itemDelegate.strong ? "labelStrong" : "label"; text: itemDelegate.value }
                                    }
                                }
                            }
                            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.ageingNote }
                            Row {
                                spacing: 6
                                Rectangle { width: 10; height: 10; color: viewState.tone; anchors.verticalCenter: parent.verticalCenter }
                                StyledText { role: "caption"; text: "Outstanding Amount" }
                            }
                        }
                    }
                    Item { width: 1; height: 20 }
                }
            }
        }
    }
    ViewPart {
        id: pageFoot
        sourceComponent: Component { Item { width: 1; height: 20 } }
    }
    ListView {
        id: page
        objectName: "outstanding-page"
        visible: !viewState.firstLoad
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        reuseItems: true
        model: viewState.pageRows
        footer: pageFoot.component
        header: pageHead.component
        delegate: DelegateChooser {
            role: "kind"
            DelegateChoice { roleValue: OutstandingDetailScreenState.Title; CardTitle {} }
            DelegateChoice { roleValue: OutstandingDetailScreenState.Party; PartyRow {} }
            DelegateChoice { roleValue: OutstandingDetailScreenState.Empty; CardLine {} }
            DelegateChoice { roleValue: OutstandingDetailScreenState.SeeMore; SeeMoreRow {} }
            DelegateChoice { roleValue: OutstandingDetailScreenState.Ranked; RankedRow {} }
            DelegateChoice { roleValue: OutstandingDetailScreenState.GroupNa; GroupNaRow {} }
            DelegateChoice { roleValue: OutstandingDetailScreenState.Gap; Item { width: 1; height: 20; ListView.onPooled: visible = false; ListView.onReused: visible = true } }
        }
    }

    // The share sheet's Excel entry: apart from the sheet, so nothing in its deferred content has an id.
    component ShareExcelEntry: Item {
        id: entry
        property color badge
        signal tapped()
        height: Math.max(56, entryTexts.implicitHeight + 16)
        Rectangle {
            id: xls
            width: 40; height: 40; radius: 8; color: entry.badge
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "labelStrong"; color: "white"; text: "XLS" }
        }
        Column {
            id: entryTexts
            x: xls.width + 12
            width: parent.width - x - 24
            anchors.verticalCenter: parent.verticalCenter
            StyledText { role: "reportName"; text: "Share as Excel" }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: "Ledger-wise outstanding, exact amounts" }
        }
        StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; text: "›" }
        VTapArea { Accessible.name: "Share as Excel"; onTapped: entry.tapped() }
    }

    BottomSheet {
        id: shareSheet
        dragHandle: true
        contentItem: Column {
            padding: 16
            spacing: 12
            StyledText { role: "reportKicker"; text: "SHARE REPORT" }
            ShareExcelEntry {
                objectName: "outstanding-share-excel"
                width: shareSheet.width - 32
                badge: viewState.sheetBadge
                onTapped: { shareSheet.close(); viewState.shareExcel() }
            }
        }
    }

    // The part of a lower card one row draws: the surface, both sides, and the rounded top or bottom of the
    // card's first and last rows.
    component Segment: Item {
        id: seg
        required property bool first
        required property bool last
        default property alias content: holder.data
        property real pad: 16
        x: (page.width - screen.bodyWidth) / 2
        width: screen.bodyWidth
        implicitHeight: holder.childrenRect.height + (first ? pad : 0) + (last ? pad : 0) + 8
        ListView.onPooled: visible = false
        ListView.onReused: visible = true
        clip: true
        Rectangle {
            y: seg.first ? 0 : -20
            width: parent.width
            height: parent.height + (seg.first ? 0 : 20) + (seg.last ? 0 : 20)
            radius: 16
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
        }
        Item {
            id: holder
            x: seg.pad
            y: (seg.first ? seg.pad : 0) + 4
            width: seg.width - 2 * seg.pad
            height: childrenRect.height
        }
    }

    component CardTitle: Segment {
        id: ct
        required property string card
        required property string title
        required property string subtitle
        objectName: "outstanding-" + (card === "day" ? "day-wise" : card === "value" ? "value-wise" : card === "ledger" ? "ledger-wise"
                     : card === "group" ? "group-wise" : viewState.receivable ? "fastest" : "top-vendors")
        Column {
            width: parent.width
            spacing: 8
            Row {
                visible: ct.card === "ranked"
                spacing: 10
                width: parent.width
                Rectangle {
                    width: 36; height: 36; radius: 10; color: viewState.amberTile
                    QbGlyph { kind: viewState.receivable ? "info" : "warehouse"; color: viewState.amberInk; width: 18; height: 18; anchors.centerIn: parent }
                }
                Column {
                    width: parent.width - 46
                    StyledText { role: "reportSection"; color: viewState.readable(viewState.receivable ? viewState.earlyInk : viewState.vendorsInk, AppColors.card); text: ct.title }
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: ct.subtitle }
                }
            }
            Rectangle {
                visible: ct.card === "ranked" && viewState.receivable
                width: earlyText.implicitWidth + 16; height: earlyText.implicitHeight + 6; radius: height / 2
                color: viewState.earlyGround
                StyledText { id: earlyText; anchors.centerIn: parent; role: "caption"; color: viewState.readable(viewState.earlyInk, viewState.earlyGround); text: "Early payers" }
            }
            StyledText { visible: ct.card !== "ranked"; role: "reportKicker"; text: ct.title }
            StyledText {
                objectName: "day-wise-oldest-first"
                visible: ct.card !== "ranked" && ct.subtitle !== ""
                role: "caption"; color: viewState.readable(viewState.tone, AppColors.card); text: ct.subtitle
            }
        }
    }

    component PartyRow: Segment {
        id: partyRow
        required property int index
        required property string card
        required property string name
        required property string dateLine
        required property string amount
        required property string initial
        required property string group
        required property string oldestPill
        required property color avatar
        readonly property bool ledgerRows: card === "ledger"
        objectName: card + "-row-" + index
        Item {
            width: parent.width
            height: Math.max(44, Math.max(left.implicitHeight, right.implicitHeight) + 10)
            Rectangle { visible: partyRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
            Rectangle {
                id: avatarTile
                visible: partyRow.ledgerRows
                y: 6
                width: partyRow.ledgerRows ? 36 : 0; height: 36; radius: 10
                color: viewState.tint(partyRow.avatar, AppColors.card, 0.15)
                StyledText { anchors.centerIn: parent; role: "labelStrong"; color: viewState.readable(partyRow.avatar, parent.color); text: partyRow.initial }
            }
            Column {
                id: left
                x: avatarTile.width + (partyRow.ledgerRows ? 10 : 0)
                y: 5
                width: parent.width - x - right.width - 12
                StyledText { objectName: partyRow.card + "-name"; width: parent.width; role: "labelStrong"; wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight; text: partyRow.name }
                StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: partyRow.ledgerRows ? partyRow.group : partyRow.dateLine }
            }
            Column {
                id: right
                anchors.right: parent.right
                y: 5
                StyledText { objectName: partyRow.card + "-amount"; anchors.right: parent.right; role: "labelStrong"; text: partyRow.amount }
                Rectangle {
                    visible: partyRow.ledgerRows
                    anchors.right: parent.right
                    width: pill.implicitWidth + 10; height: pill.implicitHeight + 4; radius: height / 2; color: AppColors.fill
                    StyledText { id: pill; anchors.centerIn: parent; role: "caption"; text: partyRow.oldestPill }
                }
            }
        }
    }

    component CardLine: Segment {
        id: cl
        required property string card
        required property string title
        objectName: card + "-empty"
        StyledText { width: parent.width; role: "reportBody"; color: AppColors.muted; wrapMode: Text.Wrap; text: cl.title }
    }

    component SeeMoreRow: Segment {
        id: sm
        required property string card
        required property string title
        objectName: card + "-see-more"
        Item {
            width: parent.width
            height: Math.max(36, seeText.implicitHeight + 12)
            StyledText { id: seeText; anchors.centerIn: parent; role: "labelStrong"; color: viewState.readable(screen.accent, AppColors.card); text: sm.title }
            VTapArea { Accessible.name: sm.title; onTapped: viewState.flipShowAll(sm.card) }
        }
    }

    component GroupNaRow: Segment {
        DataNaText { objectName: "group-wise-data-na"; color: AppColors.muted; font.pixelSize: 16 * screen.s }
    }

    component RankedRow: Segment {
        id: rr
        required property string rank
        required property string name
        required property string line
        required property string amount
        required property color disc
        required property color numeral
        objectName: "outstanding-ranked-" + rank
        Rectangle {
            width: parent.width
            height: Math.max(48, rankTexts.implicitHeight + 16)
            radius: 10
            color: AppColors.fill
            Rectangle {
                id: rankDisc
                x: 8; width: 28; height: 28; radius: 14; color: rr.disc
                anchors.verticalCenter: parent.verticalCenter
                StyledText { anchors.centerIn: parent; role: "labelStrong"; color: rr.numeral; text: rr.rank }
            }
            Column {
                id: rankTexts
                x: rankDisc.x + rankDisc.width + 10
                width: parent.width - x - rankAmount.width - 16
                anchors.verticalCenter: parent.verticalCenter
                StyledText { objectName: "outstanding-ranked-name"; width: parent.width; role: "rowName"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: rr.name }
                Flow {
                    visible: rr.line !== ""
                    width: parent.width
                    spacing: 6
                    StyledText { objectName: "outstanding-ranked-line"; width: Math.min(implicitWidth, parent.width); role: "caption"; wrapMode: Text.Wrap; text: rr.line }
                    Rectangle {
                        width: daysEarly.implicitWidth + 12; height: daysEarly.implicitHeight + 4; radius: height / 2; color: viewState.earlyGround
                        StyledText { id: daysEarly; anchors.centerIn: parent; role: "caption"; color: viewState.readable(viewState.earlyInk, viewState.earlyGround); text: "Days early: NA" }
                    }
                }
            }
            Column {
                id: rankAmount
                anchors.right: parent.right; anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                StyledText { objectName: "outstanding-ranked-amount"; anchors.right: parent.right; role: "labelStrong"; text: rr.amount }
                StyledText { visible: viewState.receivable; anchors.right: parent.right; role: "caption"; text: "On-time: NA" }
            }
        }
    }
}
