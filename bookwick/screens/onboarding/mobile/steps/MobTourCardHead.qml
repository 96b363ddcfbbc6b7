import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A card's head row: the title in bold dark type taking the width, the note small and grey at the end;
// when both do not fit on one line (large text on a narrow phone) the note goes under the title.
Item {
    id: head
    property string title
    property string note
    readonly property bool oneLine: titleText.implicitWidth + 8 + noteText.implicitWidth <= width
    implicitHeight: oneLine ? Math.max(titleText.implicitHeight, noteText.implicitHeight)
                            : titleText.height + 2 + noteText.height
    height: implicitHeight
    OnbText {
        id: titleText
        width: head.oneLine ? implicitWidth : head.width
        y: head.oneLine ? (head.height - height) / 2 : 0
        text: head.title
        textStyle: AppTypography.text(13.5, { weight: 700, color: AppColors.tourInk })
        wrapMode: Text.Wrap
    }
    OnbText {
        id: noteText
        x: head.oneLine ? head.width - width : 0
        y: head.oneLine ? (head.height - height) / 2 : titleText.height + 2
        width: head.oneLine ? implicitWidth : head.width
        text: head.note
        textStyle: AppTypography.text(11.5, { color: AppColors.tourGrey })
        wrapMode: Text.Wrap
    }
}
