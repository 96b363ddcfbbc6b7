pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// Another period end: the kind (month, quarter, FY, calendar year), the year stepper, and the tiles of that
// year's period ends; a tap asks the server for the date.
//   asOn.
Column {
    id: page
    property FinalAsOnPicker asOn
    readonly property var ctx: AppTypography.context
    spacing: 14

    // The switch of four kinds: the chosen one raised.
    Rectangle {
        objectName: "final-as-on-kinds"
        width: parent.width
        height: segments.height + 8
        radius: 12
        color: AppColors.pickerAccentTint
        Row {
            id: segments
            // The four share the height of the tallest: a long name wraps rather than being cut.
            property real tallest: 0
            function measure() {
                let most = 0
                for (let i = 0; i < segmentRepeater.count; ++i) {
                    const item = segmentRepeater.itemAt(i)
                    if (item)
                        most = Math.max(most, item.textHeight)
                }
                tallest = most
            }
            x: 4
            y: 4
            width: parent.width - 8
            Repeater {
                id: segmentRepeater
                model: page.asOn.kindSegments
                Rectangle {
                    id: segment
                    required property string rowName
                    required property string label
                    required property string kind
                    required property bool selected
                    readonly property var style: AppTypography.plain(page.ctx, 13.5, segment.selected ? 700 : 500,
                                                                  segment.selected ? AppColors.ink
                                                                                     : AppColors.muted)
                    readonly property real textHeight: segmentText.implicitHeight
                    objectName: segment.rowName
                    width: segments.width / 4
                    height: Math.max(40, segments.tallest + 16)
                    onTextHeightChanged: segments.measure()
                    Component.onCompleted: segments.measure()
                    radius: 9
                    color: segment.selected ? AppColors.card : "transparent"
                    border.width: segment.selected ? 1 : 0
                    border.color: AppColors.border
                    Accessible.role: Accessible.Button
                    Accessible.name: segment.label
                    Accessible.checkable: true
                    Accessible.checked: segment.selected
                    // A light shadow under the raised segment.
                    Rectangle {
                        visible: segment.selected
                        z: -1
                        x: 0
                        y: 1.5
                        width: parent.width
                        height: parent.height
                        radius: parent.radius
                        color: AppColors.segmentShadow
                    }
                    VText {
                        id: segmentText
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: segment.label
                        font: segment.style.font
                        color: segment.style.color
                    }
                    VTapArea {
                        radius: 9
                        onTapped: page.asOn.chooseKind(segment.kind)
                    }
                }
            }
        }
    }

    // The year stepper.
    Rectangle {
        width: parent.width
        height: Math.max(previousYear.height, yearText.height) + 8
        radius: 12
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        VButton {
            id: previousYear
            objectName: "final-as-on-year-prev"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            text: ""
            tip: "Previous year"
            enabled: page.asOn.previousYearEnabled
            opacity: enabled ? 1 : 0.35
            active: page.asOn.previousYearEnabled
            onTapped: page.asOn.previousYear()
            FinalPickerIcon { anchors.centerIn: parent; name: "chevron-left"; size: 20; color: AppColors.accent }
            accessibleName: "Previous year"
        }
        VText {
            id: yearText
            objectName: "final-as-on-year"
            readonly property var style: AppTypography.plain(page.ctx, 16, 700, AppColors.ink)
            anchors.centerIn: parent
            text: page.asOn.yearText
            font: style.font
            color: style.color
        }
        VButton {
            objectName: "final-as-on-year-next"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            x: parent.width - width - 4
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            text: ""
            tip: "Next year"
            enabled: page.asOn.nextYearEnabled
            opacity: enabled ? 1 : 0.35
            active: page.asOn.nextYearEnabled
            onTapped: page.asOn.nextYear()
            FinalPickerIcon {
                anchors.centerIn: parent
                name: "chevron-right"
                size: 20
                color: page.asOn.nextYearGrey ? AppColors.muted : AppColors.accent
            }
            accessibleName: "Next year"
        }
    }

    FinalPickerProgress {
        objectName: "final-as-on-loading"
        visible: page.asOn.loading
        width: parent.width
    }
    FinalAsOnLoadError {
        visible: page.asOn.loadError !== ""
        width: parent.width
        asOn: page.asOn
    }

    Grid {
        id: tiles
        objectName: "final-as-on-tiles"
        readonly property real cellWidth: Math.max(0, (width - 8 * (columns - 1)) / columns)
        width: parent.width
        columns: page.asOn.tileColumns
        spacing: 8

        // The tiles of one row share the height of its tallest.
        function rowHeight(row) {
            let tallest = 0
            for (let i = row * columns; i < Math.min((row + 1) * columns, tileRepeater.count); ++i) {
                const t = tileRepeater.itemAt(i)
                if (t)
                    tallest = Math.max(tallest, t.implicitHeight)
            }
            return tallest
        }

        Repeater {
            id: tileRepeater
            model: page.asOn.tiles
            Rectangle {
                id: tile
                required property string rowName
                required property string name
                required property string second
                required property bool chosen
                required property bool future
                required property bool choosable
                required property bool dimmed
                required property int index
                readonly property var nameStyle: AppTypography.plain(page.ctx, 15, 700, tile.chosen ? AppColors.pickerOnAccent
                                                                  : tile.future ? AppColors.muted
                                                                  : AppColors.ink)
                readonly property var secondStyle: AppTypography.plain(page.ctx, 12.5, 500, tile.chosen
                                                                    ? AppColors.pickerOnAccent : AppColors.muted)
                objectName: tile.rowName
                implicitHeight: tileTexts.height + 20
                width: tiles.cellWidth
                height: Math.max(implicitHeight, tiles.rowHeight(Math.floor(index / Math.max(1, tiles.columns))))
                radius: 12
                color: tile.chosen ? AppColors.accent : AppColors.card
                border.width: 1
                border.color: tile.chosen ? AppColors.accent : AppColors.border
                opacity: tile.dimmed ? 0.45 : 1
                Accessible.role: Accessible.Button
                Accessible.name: tile.name + ", " + tile.second
                Accessible.checkable: true
                Accessible.checked: tile.chosen
                Column {
                    id: tileTexts
                    x: 8
                    width: parent.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: tile.name
                        font: tile.nameStyle.font
                        color: tile.nameStyle.color
                    }
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: tile.second
                        font: tile.secondStyle.font
                        color: tile.secondStyle.color
                    }
                }
                VTapArea {
                    radius: 12
                    enabled: tile.choosable
                    onTapped: page.asOn.tapTile(tile.index)
                }
            }
        }
    }

    StyledText {
        objectName: "final-as-on-closing-note"
        role: "caption"; context: page.ctx
        width: parent.width
        wrapMode: Text.Wrap
        text: page.asOn.closingNote
    }
}
