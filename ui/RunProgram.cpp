#include "RunProgram.h"

#include "Platform.h"
#include "Unit1.h"
#include "Unit2.h"

namespace ui {

int RunProgram(int argc, char** argv) {
  TApplication application(argc, argv);
  try {
    TForm1 form1;
    TResultForm resultForm(form1);
    form1.AttachResultForm(resultForm);
    form1.show();
    form1.activateWindow();
    // `lobewright FILE`, as the file manager starts it for a job file.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) form1.OpenJob(arguments.at(1));
    TApplication::exec();
  } catch (const std::exception& error) {
    TApplication::ShowException(error);
  }
  return 0;
}

}  // namespace ui
