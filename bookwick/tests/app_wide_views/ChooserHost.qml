import QtQuick
import Velmora

// A bare page whose dialog host opens the add-voucher chooser.
Rectangle {
    id: page
    color: AppColors.background
    property alias dialogs: host
    PageDialogHost { id: host; page: page }
}
