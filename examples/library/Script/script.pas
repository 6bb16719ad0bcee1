// The library's script: the procedures its forms name for their events. The main window counts its
// showings; the others are the places where the librarian's own checks go.
var
  Shown: Integer;

procedure frmLibraryShow(Sender: String; Action: String);
begin
  Shown := Shown + 1;
end;

procedure TitleChange(Sender: String);
begin
end;

procedure LoanSaveClick(Sender: String; var Cancel: Boolean);
begin
  Cancel := False;
end;

procedure frmBookClose(Sender: String; Action: String);
begin
end;

begin
  Shown := 0;
end.
