import QtQuick
import QtQuick.Controls
import Velmora

// A month calendar between two days: the month with its earlier and later arrows, the weekday row and the
// days, those outside the bounds faded. A file of its own, not bound to its users' files: a MonthGrid cannot
// make a delegate bound to the file it is written in.
Column {
    id: cal
    // The first and last days that may be picked, as the sheet's state gives them.
    property var first
    property var last
    // While false the arrows stay off (the calendar is not showing).
    property bool active: true
    signal picked(var day)
    spacing: 6

    // Shows the month holding the day.
    function showMonthOf(day) {
        grid.month = day.getMonth()
        grid.year = day.getFullYear()
    }

    Item {
        width: parent.width
        height: 44
        VButton {
            role: VButton.Text
            look: PromptLooks.link
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "‹"
            font: PromptLooks.linkFont(24)
            accessibleName: "Earlier month"
            active: cal.active && grid.year * 12 + grid.month > cal.first.getFullYear() * 12 + cal.first.getMonth()
            onTapped: { if (grid.month === 0) { grid.month = 11; grid.year -= 1 } else grid.month -= 1 }
        }
        VText {
            anchors.centerIn: parent
            text: Qt.locale("en_GB").standaloneMonthName(grid.month) + " " + grid.year
            font.pixelSize: 16 * AppTypography.scale
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VButton {
            role: VButton.Text
            look: PromptLooks.link
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            font: PromptLooks.linkFont(24)
            accessibleName: "Later month"
            active: cal.active && grid.year * 12 + grid.month < cal.last.getFullYear() * 12 + cal.last.getMonth()
            onTapped: { if (grid.month === 11) { grid.month = 0; grid.year += 1 } else grid.month += 1 }
        }
    }
    DayOfWeekRow {
        width: parent.width
        locale: Qt.locale("en_GB")
        delegate: VText {
            required property string shortName
            text: shortName
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12 * AppTypography.scale
            color: AppColors.textSecondary
        }
    }
    MonthGrid {
        id: grid
        width: parent.width
        locale: Qt.locale("en_GB")
        delegate: VText {
            required property var model
            readonly property bool inRange: model.date >= cal.first && model.date <= cal.last
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            height: 40
            opacity: model.month === grid.month && inRange ? 1 : 0.35
            text: model.day
            font.pixelSize: 15 * AppTypography.scale
            color: AppColors.textPrimary
        }
        onClicked: (date) => cal.picked(date)
    }
}
