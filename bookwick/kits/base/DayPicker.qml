pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// A day picker between a first and a last day: the weekday row and the shown month's days, the chosen day
// circled. Days outside firstDay..lastDay take no taps; a tap on another day answers picked(ymd).
// A caller that draws more than one day (a range) hands its own cells (the roles below) and letters, and
// moves the month itself; the picker only draws what the cells say.
Column {
    id: picker
    property date firstDay: new Date(2000, 0, 1)
    property date lastDay: new Date(2100, 0, 1)
    property date day: new Date()
    property int shownYear: day.getFullYear()
    property int shownMonth: day.getMonth()        // 0 = January
    // Rows: day (0 for an empty cell), ymd, fullDate, isEnd, inBand, roundLeft, roundRight, isToday,
    // choosable, inMain.
    property var cells: ownCells
    property int weekdayWeight: 600
    // The locale's first day of the week (1 = Monday .. 7 = Sunday) starts the own cells' rows.
    property int firstWeekday: Qt.locale().firstDayOfWeek
    property var weekdayLetters: Array.from({ length: 7 },
        (_, i) => Qt.locale().dayName((firstWeekday + i) % 7, Locale.ShortFormat))
    property string gridName: "dayPickerGrid"
    property var dayName: (ymd) => "dayPicker-" + ymd
    property real cellHeight: 44
    property real markSize: 36
    property real markWidth: markSize
    // (pixel size, weight) -> font; the report area hands its own text styles.
    property var textFont: (size, weight) => Qt.font({ pixelSize: size * AppTypography.scale, weight: weight })
    property color accent: AppColors.brandInk
    property color accentTint: AppColors.raisedSurface
    property color accentText: AppColors.surface
    property color ink: AppColors.textPrimary
    property color muted: AppColors.textSecondary
    property color refusedInk: AppColors.mutedText
    property color mainInk: AppColors.dangerFg
    property color mainTint: AppColors.raisedSurface
    readonly property real cellWidth: width / 7
    // The caller's functions, called through a plain reference.
    function fontOf(size, weight) { const make = textFont; return make(size, weight) }
    function nameOf(ymd) { const make = dayName; return make(ymd) }
    spacing: 4
    signal picked(string ymd)

    function monthOpen(year, month) {
        return new Date(year, month + 1, 0) >= firstDay && new Date(year, month, 1) <= lastDay
    }
    function canMove(by) {
        const m = shownMonth + by
        return monthOpen(shownYear + Math.floor(m / 12), ((m % 12) + 12) % 12)
    }
    function move(by) {
        if (!canMove(by))
            return
        const m = shownMonth + by
        shownYear += Math.floor(m / 12)
        shownMonth = ((m % 12) + 12) % 12
    }

    ListModel { id: ownCells }
    function fillOwnCells() {
        ownCells.clear()
        const lead = (new Date(shownYear, shownMonth, 1).getDay() - firstWeekday % 7 + 7) % 7
        const days = new Date(shownYear, shownMonth + 1, 0).getDate()
        const empty = { day: 0, ymd: "", fullDate: "", isEnd: false, inBand: false, roundLeft: false,
                        roundRight: false, isToday: false, choosable: false, inMain: false }
        for (let i = 0; i < lead; ++i)
            ownCells.append(empty)
        const first = new Date(firstDay.getFullYear(), firstDay.getMonth(), firstDay.getDate())
        const last = new Date(lastDay.getFullYear(), lastDay.getMonth(), lastDay.getDate())
        for (let d = 1; d <= days; ++d) {
            const at = new Date(shownYear, shownMonth, d)
            ownCells.append({ day: d, ymd: Qt.formatDate(at, "yyyy-MM-dd"),
                              fullDate: Qt.formatDate(at, "dddd d MMMM yyyy"),
                              isEnd: d === day.getDate() && shownMonth === day.getMonth()
                                     && shownYear === day.getFullYear(),
                              inBand: false, roundLeft: false, roundRight: false, isToday: false,
                              choosable: at >= first && at <= last, inMain: false })
        }
        // Always six weeks, so the picker keeps its height from month to month.
        while (ownCells.count < 42)
            ownCells.append(empty)
    }
    onShownYearChanged: fillOwnCells()
    onShownMonthChanged: fillOwnCells()
    onDayChanged: fillOwnCells()
    onFirstDayChanged: fillOwnCells()
    onLastDayChanged: fillOwnCells()
    onFirstWeekdayChanged: fillOwnCells()
    Component.onCompleted: fillOwnCells()

    Row {
        Repeater {
            model: picker.weekdayLetters
            VText {
                required property string modelData
                width: picker.cellWidth
                height: implicitHeight + 4
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font: picker.fontOf(12, picker.weekdayWeight)
                color: picker.muted
            }
        }
    }

    Grid {
        objectName: picker.gridName
        columns: 7
        // Six weeks of cells at most: every cell is in sight.
        Repeater {
            model: picker.cells
            Item {
                id: cell
                required property int day
                required property string ymd
                required property string fullDate
                required property bool isEnd
                required property bool inBand
                required property bool roundLeft
                required property bool roundRight
                required property bool isToday
                required property bool choosable
                required property bool inMain
                readonly property bool empty: cell.day === 0
                readonly property real side: (cell.width - picker.cellHeight) / 2
                objectName: empty ? "" : picker.nameOf(cell.ymd)
                width: picker.cellWidth
                height: picker.cellHeight
                Accessible.role: empty ? Accessible.NoRole : Accessible.Button
                Accessible.name: empty ? "" : cell.fullDate
                Accessible.checked: !empty && cell.isEnd

                // The band behind a range, rounded on its first day's left and its last day's right.
                Rectangle {
                    visible: !cell.empty && cell.inBand
                    x: cell.roundLeft ? cell.side : 0
                    // A pixel into the next day, so no seam shows between days of a band.
                    width: cell.width - x - (cell.roundRight ? cell.side : -1)
                    height: picker.cellHeight
                    radius: (cell.roundLeft || cell.roundRight) ? picker.cellHeight / 2 : 0
                    color: cell.inMain ? picker.mainTint : picker.accentTint
                    // Square the side that runs on into the next day.
                    Rectangle {
                        visible: parent.radius > 0 && !(cell.roundLeft && cell.roundRight)
                        x: cell.roundLeft ? parent.width / 2 : 0
                        width: parent.width / 2
                        height: parent.height
                        color: parent.color
                    }
                }
                Rectangle {
                    visible: !cell.empty
                    anchors.centerIn: parent
                    width: picker.markWidth
                    height: picker.markSize
                    radius: picker.markSize / 2
                    color: cell.empty || !cell.isEnd ? "transparent" : cell.inMain ? picker.mainInk : picker.accent
                    border.width: !cell.empty && cell.isToday ? 1.5 : 0
                    border.color: picker.accent
                    VText {
                        anchors.centerIn: parent
                        text: cell.empty ? "" : String(cell.day)
                        font: picker.fontOf(14, cell.isEnd ? 700 : 500)
                        color: cell.isEnd ? picker.accentText : cell.inMain ? picker.mainInk
                             : cell.choosable ? picker.ink : picker.refusedInk
                    }
                }
                VTapArea {
                    radius: picker.markSize / 2
                    enabled: !cell.empty && cell.choosable
                    onTapped: picker.picked(cell.ymd)
                }
            }
        }
    }
}
