pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The strip of ready-made comparison pairs: one chip per pair the server's quick periods allow, in a row that
// scrolls sideways, ending in "Other dates", which opens the comparison picker. The screen passes `selection`
// and `comparison` and takes a new pair of periods from `choiceChosen` ({main, relation, compare}).
Item {
    id: root
    property var selection: ({})
    property var comparison: ({})
    property real inset: 0
    readonly property alias stripState: viewState
    signal choiceChosen(var choice)

    implicitWidth: 360
    implicitHeight: viewState.stripHeight(AppTypography.scale)

    FinalComparePairStripState {
        id: viewState
        selection: root.selection
        comparison: root.comparison
        onChoiceChosen: (choice) => root.choiceChosen(choice)
    }
    // The picker opens over the window through this host; the strip asks no questions.
    PageDialogHost { page: root; screenState: viewState }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)

    component Pill: Rectangle {
        id: pill
        property string label
        property bool picked: false
        property bool withChevron: false
        signal tapped()
        readonly property int fadeMs: { OnbMotion.animationsOff; return OnbMotion.durationFor(200) }
        readonly property var textStyle: AppTypography.plain(AppTypography.context, 13, 600,
                                                          picked ? viewState.pickedInk(AppTypography.isDark) : AppColors.ink)
        implicitWidth: pillRow.implicitWidth + 24
        implicitHeight: pillRow.implicitHeight + 14
        radius: height / 2
        color: picked ? AppColors.accent : AppColors.card
        border.width: 1
        border.color: picked ? AppColors.accent : AppColors.border
        Behavior on color { ColorAnimation { duration: pill.fadeMs } }
        Behavior on border.color { ColorAnimation { duration: pill.fadeMs } }
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.selected: picked
        Row {
            id: pillRow
            x: 12
            y: 7
            spacing: 2
            VText {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                font: pill.textStyle.font
                color: pill.textStyle.color
                maximumLineCount: 1
            }
            FinalPickerIcon {
                visible: pill.withChevron
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-right"
                size: 16
                color: AppColors.accent
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.tapped()
        }
    }

    Flickable {
        id: strip
        objectName: "final-compare-pair-strip"
        y: 8
        width: root.width
        height: chipRow.implicitHeight
        contentWidth: chipRow.implicitWidth
        contentHeight: chipRow.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chipRow
            leftPadding: root.inset
            rightPadding: root.inset
            Repeater {
                model: viewState.chips
                delegate: Item {
                    id: chipSlot
                    required property string chipName
                    required property string label
                    required property bool picked
                    required property int index
                    width: chip.width + 8
                    height: chip.height
                    Pill {
                        id: chip
                        objectName: chipSlot.chipName
                        label: chipSlot.label
                        picked: chipSlot.picked
                        onTapped: viewState.tapChip(chipSlot.index)
                    }
                }
            }
            Item {
                width: moreChip.width + 8
                height: moreChip.height
                Pill {
                    id: moreChip
                    objectName: "final-compare-pair-chip-more"
                    label: "Other dates"
                    withChevron: true
                    onTapped: viewState.otherDates()
                }
            }
        }
    }
}
