pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The quick period strip: ready-period chips in a row that scrolls sideways, ending in "More periods". The
// screen passes `selection` and takes a new period from `periodChosen`; the picked chip is shown centred.
Item {
    id: root
    property var selection: ({})
    property real inset: 0
    readonly property alias stripState: viewState
    signal periodChosen(var period)

    implicitWidth: 360
    implicitHeight: viewState.stripHeight

    FinalQuickPeriodStripState {
        id: viewState
        selection: root.selection
        textScale: AppTypography.scale
        onPeriodChosen: (period) => root.periodChosen(period)
        onRevealPicked: Later.call(root.centrePicked)
    }
    // The picker opens over the window through this host; the controls ask no questions.
    PageDialogHost { page: root; screenState: viewState }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)

    // Jumps, without animation, to the offset that centres the picked chip; gives up when there is none yet.
    function centrePicked() {
        if (!viewState || !chipRepeater || !viewState.shown) return
        const chip = chipRepeater.itemAt(viewState.pickedIndex)
        if (!chip) return
        chipRow.forceLayout()
        strip.contentX = viewState.centreOffset(chip.x, chip.width - 8, strip.width, 0,
                                                Math.max(0, strip.contentWidth - strip.width))
    }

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
        objectName: "final-quick-strip"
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
            // A few chips in a row that scrolls as a whole, all made at once.
            Repeater {
                id: chipRepeater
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
                    objectName: "final-quick-strip-more"
                    label: "More periods"
                    withChevron: true
                    onTapped: viewState.morePeriods()
                }
            }
        }
    }
}
