pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The picker panel: which returns, which years and (for one year) which months, the Download button with
// its summary line and the error box. Every decision comes from the hub's state.
GstHubPanel {
    id: picker
    objectName: "gstHubPicker"
    property var hub: null
    readonly property real s: AppTypography.scale

    component SectionTitle: Column {
        property string title
        property string line
        spacing: 2
        VText { text: parent.title; color: AppColors.textPrimary; font.pixelSize: 14.5 * picker.s; font.bold: true }
        VText { text: parent.line; color: AppColors.gstMutedText; font.pixelSize: 11.5 * picker.s }
    }
    // The pickers' text buttons: the label centred, 12 demi-bold in the accent, 8 either side, 4 above and
    // below in 28 at least.
    VButtonLook {
        id: textLook
        font: Qt.font({ family: "Inter", pixelSize: Math.round(12 * picker.s), weight: Font.DemiBold })
        color: AppColors.gstAccent
        fill: "transparent"
        borderWidth: 0
        padding: 8
        verticalPadding: 4
        minHeight: 28
    }
    component Chip: Rectangle {
        id: chip
        property string label
        property bool picked: false
        property bool dot: false
        property string tooltip
        signal tapped()
        implicitWidth: chipRow.implicitWidth + 24
        implicitHeight: Math.max(32, chipRow.implicitHeight + 12)
        radius: 9
        color: picked ? AppColors.faded(AppColors.gstAccent, 0.08) : AppColors.surface
        border.width: 1
        border.color: picked ? AppColors.gstAccent : AppColors.divider
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 5
            WsIcon {
                visible: chip.picked
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 13 * picker.s
                color: AppColors.gstAccent
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                color: chip.picked ? AppColors.gstAccent : AppColors.textPrimary
                font.pixelSize: 12.5 * picker.s
                font.bold: chip.picked
            }
            Rectangle {
                visible: chip.dot
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: AppColors.gstAccent
            }
        }
        HoverHandler { id: chipHover }
        TapHandler { onTapped: chip.tapped() }
        VToolTip { text: chip.tooltip; visible: chipHover.hovered && chip.tooltip !== "" }
    }

    // Returns.
    SectionTitle { title: "Returns"; line: "Which forms to fetch" }
    Item { width: 1; height: 12 }
    FontMetrics {
        id: lineMetrics
        font.pixelSize: 11.5 * picker.s
    }
    Grid {
        id: formGrid
        objectName: "gstHubFormGrid"
        readonly property int perRow: picker.width - 2 * picker.padding >= 520 ? 4 : 2
        readonly property real tileWidth: ((picker.width - 2 * picker.padding) - 10 * (perRow - 1)) / perRow
        columns: perRow
        spacing: 10
        // Delegates stay while the picks change (a tap never removes the tile it lands on): the lists
        // are keyed models, so a pick changes a row's values, never the rows.
        Repeater {
            model: picker.hub ? picker.hub.formTiles : null
            delegate: Rectangle {
                id: tile
                required property int index
                required property var model
                objectName: "gstFormTile_" + model.code
                property bool picked: model.picked
                width: formGrid.tileWidth
                // Every tile is as tall as a name over two lines.
                height: tileName.implicitHeight + 2 + 2 * lineMetrics.height + 24
                radius: 12
                color: picked ? AppColors.faded(AppColors.gstAccent, 0.06) : AppColors.surface
                border.width: 1
                border.color: picked ? AppColors.gstAccent : AppColors.divider
                Rectangle {
                    x: 12
                    y: 13
                    width: 18
                    height: 18
                    radius: 9
                    color: tile.picked ? AppColors.gstAccent : "transparent"
                    border.width: tile.picked ? 0 : 1.5
                    border.color: AppColors.gstMutedText
                    WsIcon { visible: tile.picked; anchors.centerIn: parent; name: "check"; size: 12; color: "white" }
                }
                Column {
                    id: tileColumn
                    x: 38
                    y: 12
                    width: tile.width - 48
                    spacing: 2
                    VText {
                        id: tileName
                        width: parent.width
                        text: tile.model.name
                        color: tile.picked ? AppColors.gstAccent : AppColors.textPrimary
                        font.pixelSize: 13.5 * picker.s
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    VText {
                        width: parent.width
                        text: tile.model.line
                        color: AppColors.gstMutedText
                        font.pixelSize: 11.5 * picker.s
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                TapHandler { onTapped: picker.hub.toggleForm(tile.model.code) }
            }
        }
    }

    // Years.
    Item { width: 1; height: 24 }
    Item {
        width: parent.width
        height: Math.max(yearsTitle.implicitHeight, resetYears.height)
        SectionTitle { id: yearsTitle; title: "Years"; line: "Leave as All for everything" }
        VButton {
            id: resetYears
            objectName: "gstHubResetYears"
            role: VButton.Secondary
            look: textLook
            visible: picker.hub && !picker.hub.allYearsPicked
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Reset to all"
            onTapped: picker.hub.pickAllYears()
        }
    }
    Item { width: 1; height: 12 }
    VText {
        objectName: "gstHubYearsLoading"
        visible: picker.hub && picker.hub.yearsLoading
        text: "Loading years\u2026"
        color: AppColors.gstMutedText
        font.pixelSize: 12.5 * picker.s
    }
    Flow {
        objectName: "gstHubYearGrid"
        visible: picker.hub && !picker.hub.yearsLoading
        width: parent.width
        spacing: 7
        Chip {
            objectName: "gstYearChip_all"
            label: "All years"
            picked: picker.hub ? picker.hub.allYearsPicked : false
            onTapped: picker.hub.pickAllYears()
        }
        Repeater {
            model: picker.hub ? picker.hub.yearChips : null
            delegate: Chip {
                required property int index
                required property var model
                objectName: "gstYearChip_" + model.year
                label: model.year
                picked: model.picked
                dot: model.hasFiles
                onTapped: picker.hub.toggleYear(model.year)
            }
        }
    }
    Item { width: 1; height: 9; visible: picker.hub && !picker.hub.yearsLoading }
    Row {
        visible: picker.hub && !picker.hub.yearsLoading
        spacing: 6
        width: parent.width
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 6; height: 6; radius: 3; color: AppColors.gstAccent }
        VText {
            width: parent.width - 12
            text: "already downloaded \u2014 running again only fetches what is new"
            color: AppColors.gstMutedText
            font.pixelSize: 11 * picker.s
            wrapMode: Text.Wrap
        }
    }

    // Months, for one picked year.
    Item { width: 1; height: picker.hub && picker.hub.showsMonths ? 22 : 6 }
    VText {
        objectName: "gstHubPickOneYear"
        visible: picker.hub && !picker.hub.showsMonths
        width: parent.width
        text: "Pick one year to choose its months."
        color: AppColors.gstMutedText
        font.pixelSize: 11 * picker.s
        wrapMode: Text.Wrap
    }
    Item {
        visible: picker.hub && picker.hub.showsMonths
        width: parent.width
        height: visible ? Math.max(monthsTitle.implicitHeight, wholeYear.height) : 0
        SectionTitle { id: monthsTitle; title: "Months"; line: "Leave as All for the whole year" }
        VButton {
            id: wholeYear
            objectName: "gstHubWholeYear"
            role: VButton.Secondary
            look: textLook
            visible: picker.hub && !picker.hub.allMonthsPicked
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Whole year"
            onTapped: picker.hub.pickWholeYear()
        }
    }
    Item { width: 1; height: 12; visible: picker.hub && picker.hub.showsMonths }
    Flow {
        objectName: "gstHubMonthGrid"
        visible: picker.hub && picker.hub.showsMonths
        width: parent.width
        spacing: 7
        Chip {
            objectName: "gstMonthChip_all"
            label: "All months"
            picked: picker.hub ? picker.hub.allMonthsPicked : false
            onTapped: picker.hub.pickWholeYear()
        }
        Repeater {
            model: picker.hub ? picker.hub.monthChips : null
            delegate: Item {
                id: month
                required property int index
                required property var model
                objectName: "gstMonthChip_" + model.period
                property bool pickable: model.pickable
                implicitWidth: pickable ? live.implicitWidth : greyed.implicitWidth
                implicitHeight: pickable ? live.implicitHeight : greyed.implicitHeight
                Chip {
                    id: live
                    visible: month.pickable
                    label: month.model.shortName
                    picked: month.model.picked
                    tooltip: month.model.tooltip
                    onTapped: picker.hub.toggleMonth(month.model.period)
                }
                Rectangle {
                    id: greyed
                    visible: !month.pickable
                    implicitWidth: greyLabel.implicitWidth + 24
                    implicitHeight: Math.max(32, greyLabel.implicitHeight + 12)
                    radius: 9
                    color: AppColors.pillBg
                    VText {
                        id: greyLabel
                        anchors.centerIn: parent
                        text: month.model.shortName
                        color: AppColors.gstMutedText
                        opacity: 0.55
                        font.pixelSize: 12.5 * picker.s
                    }
                    HoverHandler { id: greyHover }
                    VToolTip { text: month.model.tooltip; visible: greyHover.hovered }
                }
            }
        }
    }

    // Download.
    Item { width: 1; height: 26 }
    Rectangle {
        id: downloadButton
        objectName: "gstDownloadButton"
        readonly property bool live: picker.hub && picker.hub.downloadEnabled
        width: parent.width
        height: Math.max(52, downloadRow.implicitHeight + 20)
        radius: 12
        color: AppColors.gstAccent
        opacity: live ? 1 : 0.55
        Row {
            id: downloadRow
            anchors.centerIn: parent
            spacing: 8
            WsIcon {
                visible: !(picker.hub && picker.hub.starting)
                anchors.verticalCenter: parent.verticalCenter
                name: "download"
                size: 18 * picker.s
                color: "white"
            }
            WsSpinner {
                visible: picker.hub && picker.hub.starting
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
            }
            VText {
                objectName: "gstDownloadLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: picker.hub && picker.hub.starting ? "Starting\u2026" : "Download"
                color: "white"
                font.pixelSize: 15 * picker.s
                font.bold: true
            }
        }
        TapHandler { enabled: downloadButton.live; onTapped: picker.hub.download() }
    }
    Item { width: 1; height: 9 }
    VText {
        objectName: "gstDownloadSummary"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: picker.hub ? picker.hub.summaryLine : ""
        color: AppColors.gstMutedText
        font.pixelSize: 12 * picker.s
    }
    Item { width: 1; height: 14; visible: errorNote.visible }
    GstHubErrorNote {
        id: errorNote
        visible: picker.hub && picker.hub.error !== ""
        width: parent.width
        text: picker.hub ? picker.hub.error : ""
        onClosed: picker.hub.dismissError()
    }
}
