#!/usr/bin/perl
# Prints every record of a .DBF as read by the Perl XBase module: number|deleted|values.
use strict;
use XBase;
my $t = XBase->new(name => $ARGV[0], memosep => "\x1a") or die XBase->errstr;
my @types = $t->field_types;
my @decimals = $t->field_decimals;
for my $i (0 .. $t->last_record) {
  my ($deleted, @values) = $t->get_record($i);
  my @out;
  for my $f (0 .. $#values) {
    my $v = $values[$f];
    my $type = $types[$f];
    if (!defined $v) { push @out, ""; next; }
    if ($type eq 'N') { $v = sprintf("%.*f", $decimals[$f], $v); }
    elsif ($type eq 'L') { $v = $v ? "T" : "F"; }
    elsif ($type eq 'C') { $v =~ s/ +$//; }
    $v =~ s/\r/\\r/g; $v =~ s/\n/\\n/g;
    push @out, $v;
  }
  print join("|", $i + 1, $deleted ? "*" : " ", @out), "\n";
}
