// String building and searching.
var i, count, p: Integer; s: String;
begin
  s := '';
  for i := 1 to 200000 do
    s := s + IntToStr(i mod 10);
  count := 0;
  p := PosEx('789', s, 1);
  while p > 0 do
  begin
    Inc(count);
    p := PosEx('789', s, p + 1);
  end;
  WriteLn(Length(s), ' ', count);
end.
