pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The by-place hero: its label, the compact figure, the exact one, the lines and an optional note.
//   hero: {label, value, exact, lines, note} as the state words it.
OnbCard {
    id: card
    property var hero: ({})
    Column {
        width: parent.width
        spacing: 6
        StyledText { width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: card.hero.label || "" }
        StyledText { objectName: "receivables-place-hero"; width: parent.width; role: "reportHero"; wrapMode: Text.Wrap; text: card.hero.value || "" }
        QbExactAmount { width: parent.width; wrap: true; text: card.hero.exact || "" }
        Repeater {
            model: card.hero.lines || []
            delegate: StyledText { required property var modelData; width: card.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: modelData }
        }
        QbNote { visible: !!card.hero.note; width: parent.width; text: card.hero.note || "" }
    }
}
